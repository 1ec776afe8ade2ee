#pragma once

#include "core/model/records/TaskRecord.h"
#include "core/present/AgentWorkState.h"
#include "core/present/AgentWorkStatus.h"
#include "core/store/Store.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace tf {

// The agents smart list's vocabulary: its two scopes (the store's
// AgentScope, which its read takes) and the status word of an agent's work
// on a to-do, which turns from "working" to "quiet" after a day without
// activity.
namespace AgentsList {

using Scope = Store::AgentScope;

const std::array<Scope, 2>& allScopes();
// "mine" or "everyone".
QString rawValue(Scope scope);
// Exactly one of the raw values, letter case counting; none otherwise.
std::optional<Scope> scopeFromRawValue(const QString& raw);
// "My agents" or "Everyone's".
QString label(Scope scope);

// Seconds without activity after which working counts as quiet.
inline constexpr double quietAfter = 86400;

// "queued", "working" or "quiet"; activity in the future counts as working.
QString section(AgentWorkStatus status, const std::optional<QDateTime>& lastActivity, const QDateTime& now);
// The first moment after `now` at which that section turns: a day after the
// last activity of work still working at `now`; none for any other.
std::optional<QDateTime> sectionTurnsAt(
    AgentWorkStatus status, const std::optional<QDateTime>& lastActivity, const QDateTime& now);

} // namespace AgentsList

namespace present {

// The latest of the to-do's assignment moment and the times of the
// assignee's own comments, links and subtasks on it; none without an
// assignee (nothing is read then) or any of them. Three reads, one after
// the other; the first that fails is thrown.
std::optional<QDateTime> agentLastActivity(const Store& store, const TaskRecord& task);
// The same of the to-do's children already read.
std::optional<QDateTime> agentLastActivity(const TaskRecord& task, const std::vector<CommentRecord>& comments,
    const std::vector<LinkRecord>& links, const std::vector<SubtaskRecord>& subtasks);
// The same of the acts on the to-do, those of others among them or not.
std::optional<QDateTime> agentLastActivity(const TaskRecord& task, const std::vector<AgentWorkState::Act>& acts);

} // namespace present
} // namespace tf
