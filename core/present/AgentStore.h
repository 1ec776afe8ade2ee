#pragma once

#include "core/model/records/TaskRecord.h"
#include "core/model/records/UserRecord.h"
#include "core/present/AgentFace.h"
#include "core/present/AgentWorkState.h"
#include "core/present/MemberName.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace tf {

class Store;
namespace sql {
class Handle;
}

// The store reads behind agents' faces, members' names and agents' work.
// The decorating reads (faces, names, phrases) treat a failed read as a
// missing row and never throw; the work state is acted on, so its reads
// throw the database's error.
namespace present {

// The face of a to-do's agent assignee; none for no id, a person or an
// unknown user. An owner that cannot be read leaves the label without one.
std::optional<AgentFace> agentFace(const Store& store, const std::optional<QString>& assigneeID,
    const std::optional<AgentWorkStatus>& status, const std::optional<QDateTime>& liveUntil);

// The member's name, an agent's with its owner's; none for no id or an
// unknown user.
std::optional<MemberName> memberName(const Store& store, const std::optional<QString>& userID);
// Whose agent the user is; none for a person or an unknown user.
std::optional<QString> agentOf(const Store& store, const QString& userID);
// The owner word of the member's name.
std::optional<QString> agentOwner(const Store& store, const std::optional<QString>& userID);

// The state of an open to-do's agent assignee. A completed or unassigned
// to-do reads nothing, one assigned to a person only the user row.
std::optional<AgentWorkState> agentWorkState(const Store& store, const TaskRecord& task);
// The same with the assignee's row already read; none when it is not the
// to-do's assignee or no agent.
std::optional<AgentWorkState> agentWorkState(const Store& store, const TaskRecord& task, const UserRecord& assignee);
std::optional<AgentWorkStatus> agentStatus(const Store& store, const TaskRecord& task);

// An agent's work on an open to-do as agentWorkState gives it, with the
// to-do's latest activity as agentLastActivity gives it.
struct AgentWork {
    AgentWorkState state;
    std::optional<QDateTime> lastActivity;
};
// Both in a read under way (a worker's read apart reads through its own
// connection), the to-do's children read once for the two; none as
// agentWorkState gives none.
std::optional<AgentWork> agentWork(sql::Handle& h, const TaskRecord& task, const UserRecord& assignee);
// The same of many to-dos, each with its assignee's row (null for none),
// their children read in one query per kind: one entry per to-do, in
// order.
std::vector<std::optional<AgentWork>> agentWorks(
    sql::Handle& h, const std::vector<TaskRecord>& tasks, const std::vector<const UserRecord*>& assignees);

} // namespace present
} // namespace tf
