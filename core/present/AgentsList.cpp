/*
 * Names the agents list's scopes, picks the section word for an agent's work, and finds the last
 * activity that word depends on. The agentLastActivity overloads narrow step by step, from the
 * store to the children read, then to acts, where the latest moment is chosen. Its result can be
 * passed to section and sectionTurnsAt, which must agree on the same boundary.
 */
#include "core/present/AgentsList.h"

#include "core/model/records/RecordTypes.h"
#include "core/model/values/UUIDv7.h"
#include "core/present/ReminderRule.h"

#include <QCoreApplication>

#include <cmath>

namespace tf {

namespace AgentsList {

const std::array<Scope, 2>& allScopes()
{
    static constexpr std::array<Scope, 2> scopes{Scope::mine, Scope::everyone};
    return scopes;
}

QString rawValue(Scope scope)
{
    return scope == Scope::mine ? QStringLiteral("mine") : QStringLiteral("everyone");
}

std::optional<Scope> scopeFromRawValue(const QString& raw)
{
    // Compares with rawValue itself, so the two directions can't drift apart; a scope missing from
    // allScopes would not be found.
    for (Scope scope : allScopes()) {
        if (rawValue(scope) == raw)
            return scope;
    }
    return std::nullopt;
}

QString label(Scope scope)
{
    return scope == Scope::mine ? QCoreApplication::translate("AgentsList", "My agents")
                                : QCoreApplication::translate("AgentsList", "Everyone's");
}

QString section(AgentWorkStatus status, const std::optional<QDateTime>& lastActivity, const QDateTime& now)
{
    if (status == AgentWorkStatus::queued)
        return QStringLiteral("queued");
    // Future activity gives a negative span and stays working; without any activity, work never
    // turns quiet.
    if (lastActivity && static_cast<double>(lastActivity->msecsTo(now)) / 1000.0 >= quietAfter)
        return QStringLiteral("quiet");
    return QStringLiteral("working");
}

std::optional<QDateTime> sectionTurnsAt(
    AgentWorkStatus status, const std::optional<QDateTime>& lastActivity, const QDateTime& now)
{
    if (status == AgentWorkStatus::queued || !lastActivity)
        return std::nullopt;
    const QDateTime quiet = lastActivity->addMSecs(std::llround(quietAfter * 1000));
    // At exactly 86400 seconds section already says quiet, so this comparison is strict and no
    // turn is left to report.
    return now < quiet ? std::optional(quiet) : std::nullopt;
}

} // namespace AgentsList

namespace present {

namespace {

void keepLatest(std::optional<QDateTime>& latest, const std::optional<QDateTime>& candidate)
{
    if (candidate && (!latest || *candidate > *latest))
        latest = candidate;
}

} // namespace

std::optional<QDateTime> agentLastActivity(const Store& store, const TaskRecord& task)
{
    // Checked before the store is touched, so a to-do without an assignee can't fail on a read.
    if (!task.assigneeID)
        return std::nullopt;
    return agentLastActivity(task, store.comments(task.id), store.links(task.id), store.subtasks(task.id));
}

std::optional<QDateTime> agentLastActivity(const TaskRecord& task, const std::vector<CommentRecord>& comments,
    const std::vector<LinkRecord>& links, const std::vector<SubtaskRecord>& subtasks)
{
    if (!task.assigneeID)
        return std::nullopt;
    return agentLastActivity(task, AgentWorkState::actsOf(comments, links, subtasks));
}

std::optional<QDateTime> agentLastActivity(const TaskRecord& task, const std::vector<AgentWorkState::Act>& acts)
{
    if (!task.assigneeID)
        return std::nullopt;
    // Starting from the assignment means earlier acts can't win; if its text doesn't parse, the
    // acts alone decide.
    std::optional<QDateTime> latest = task.assignedAt ? ReminderRule::parseInstant(*task.assignedAt) : std::nullopt;
    for (const AgentWorkState::Act& act : acts) {
        if (act.by == *task.assigneeID)
            keepLatest(latest, UUIDv7::dateOf(act.id));
    }
    return latest;
}

} // namespace present
} // namespace tf
