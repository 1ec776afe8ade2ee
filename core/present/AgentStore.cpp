/*
 * Reads user rows and to-do children and hands them to the rules that make faces, names and work
 * states of them. Face and name lookups go through userOrNone, which swallows a database error;
 * work lookups let it through. The single and the batched work reads share holdsOpen as their gate
 * and workOf as their rule, and differ in how they collect the acts.
 */
#include "core/present/AgentStore.h"

#include "core/model/records/RecordTypes.h"
#include "core/present/AgentsList.h"
#include "core/present/ReminderRule.h"
#include "core/store/IDArray.h"
#include "core/store/Store.h"
#include "platform/error/TfError.h"

namespace tf::present {

namespace {

// A failed read counts as a missing row: these reads only decorate.
std::optional<UserRecord> userOrNone(const Store& store, const QString& id)
{
    try {
        // A row that is there but does not decode also ends up as none. Exceptions other than
        // TfError still pass through.
        return store.fetch<UserRecord>(id);
    } catch (const TfError&) {
        return std::nullopt;
    }
}

// Read apart from the agent's own row; none without an owner id or row.
std::optional<QString> ownerName(const Store& store, const UserRecord& agent)
{
    if (!agent.ownerID)
        return std::nullopt;
    const std::optional<UserRecord> owner = userOrNone(store, *agent.ownerID);
    return owner ? std::optional<QString>(owner->name) : std::nullopt;
}

std::vector<AgentWorkState::Act> acts(const Store& store, const QString& taskID)
{
    return AgentWorkState::actsOf(store.comments(taskID), store.links(taskID), store.subtasks(taskID));
}

// Brings batched rows into the shape workOf takes. A row without a maker gets an empty one, which
// equals no real agent's id; the row's id goes along because the act's moment is read from it.
std::vector<AgentWorkState::Act> actsOf(const std::vector<Store::ChildRow>& made)
{
    std::vector<AgentWorkState::Act> out;
    out.reserve(made.size());
    for (const Store::ChildRow& row : made)
        out.push_back({row.by.value_or(QString()), row.id});
    return out;
}

std::optional<QDateTime> assignedAt(const TaskRecord& task)
{
    // An absent text and one that parseInstant gives none for look the same from here on: every
    // act of the agent then counts, however old.
    return task.assignedAt ? ReminderRule::parseInstant(*task.assignedAt) : std::nullopt;
}

bool holdsOpen(const TaskRecord& task, const UserRecord& assignee)
{
    // The id check is for callers that bring their own row: another user's row gives no state. An
    // unset assigneeID equals no id, so unassigned to-dos fail here too.
    return !task.completed && task.assigneeID == assignee.id && assignee.isAgent();
}

AgentWorkState workOf(const TaskRecord& task, const UserRecord& assignee, const std::vector<AgentWorkState::Act>& done)
{
    return AgentWorkState::of(assignee.id, assignedAt(task), task.agentClaimed.value_or(false), done);
}

} // namespace

std::optional<AgentFace> agentFace(const Store& store, const std::optional<QString>& assigneeID,
    const std::optional<AgentWorkStatus>& status, const std::optional<QDateTime>& liveUntil)
{
    if (!assigneeID)
        return std::nullopt;
    const std::optional<UserRecord> agent = userOrNone(store, *assigneeID);
    if (!agent || !agent->isAgent())
        return std::nullopt;
    return AgentFace::of(*agent, ownerName(store, *agent), status, liveUntil);
}

std::optional<MemberName> memberName(const Store& store, const std::optional<QString>& userID)
{
    if (!userID)
        return std::nullopt;
    const std::optional<UserRecord> user = userOrNone(store, *userID);
    if (!user)
        return std::nullopt;
    // Calls the overload that takes a row, so this does not recurse. Only an agent costs a second
    // user read.
    return memberName(*user, user->isAgent() ? ownerName(store, *user) : std::nullopt);
}

std::optional<QString> agentOf(const Store& store, const QString& userID)
{
    const std::optional<UserRecord> user = userOrNone(store, userID);
    if (!user || !user->isAgent())
        return std::nullopt;
    return agentOf(*user, ownerName(store, *user));
}

std::optional<QString> agentOwner(const Store& store, const std::optional<QString>& userID)
{
    const std::optional<MemberName> name = memberName(store, userID);
    return name ? name->owner : std::nullopt;
}

std::optional<AgentWorkState> agentWorkState(const Store& store, const TaskRecord& task)
{
    if (task.completed || !task.assigneeID)
        return std::nullopt;
    // Fetched directly, not through userOrNone, so that a failed read throws instead of passing
    // for an unknown user.
    const std::optional<UserRecord> assignee = store.fetch<UserRecord>(*task.assigneeID);
    return assignee ? agentWorkState(store, task, *assignee) : std::nullopt;
}

std::optional<AgentWorkState> agentWorkState(const Store& store, const TaskRecord& task, const UserRecord& assignee)
{
    if (!holdsOpen(task, assignee))
        return std::nullopt;
    return workOf(task, assignee, acts(store, task.id));
}

std::optional<AgentWorkStatus> agentStatus(const Store& store, const TaskRecord& task)
{
    const std::optional<AgentWorkState> state = agentWorkState(store, task);
    return state ? std::optional<AgentWorkStatus>(state->status) : std::nullopt;
}

std::optional<AgentWork> agentWork(sql::Handle& h, const TaskRecord& task, const UserRecord& assignee)
{
    if (!holdsOpen(task, assignee))
        return std::nullopt;
    const std::vector<CommentRecord> comments = Store::readComments(task.id, h);
    const std::vector<LinkRecord> links = Store::links(task.id, h);
    const std::vector<SubtaskRecord> subtasks = Store::subtasks(task.id, h);
    return AgentWork{workOf(task, assignee, AgentWorkState::actsOf(comments, links, subtasks)),
        agentLastActivity(task, comments, links, subtasks)};
}

std::vector<std::optional<AgentWork>> agentWorks(
    sql::Handle& h, const std::vector<TaskRecord>& tasks, const std::vector<const UserRecord*>& assignees)
{
    // The three lists grow in step: entry k of each belongs to the to-do at places[k]. With a
    // person on the middle one of three, places is {0, 2}. assignees needs an entry for each
    // to-do, null included.
    IDArray held;
    std::vector<std::optional<QString>> agents;
    std::vector<std::size_t> places;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        if (!assignees[i] || !holdsOpen(tasks[i], *assignees[i]))
            continue;
        held.add(tasks[i].id);
        agents.emplace_back(assignees[i]->id);
        places.push_back(i);
    }
    // Only the agents' own acts count: the others' are never read out.
    const std::vector<std::vector<Store::ChildRow>> made = Store::childrenMadeBy(held, agents, h);
    // Every entry starts as none, and only the held places are filled, so skipped to-dos keep
    // their position.
    std::vector<std::optional<AgentWork>> out(tasks.size());
    for (std::size_t k = 0; k < places.size(); ++k) {
        const TaskRecord& task = tasks[places[k]];
        // Relies on childrenMadeBy giving one list per to-do asked for, in that order, empty lists
        // included.
        const std::vector<AgentWorkState::Act> done = actsOf(made[k]);
        out[places[k]] = AgentWork{workOf(task, *assignees[places[k]], done), agentLastActivity(task, done)};
    }
    return out;
}

} // namespace tf::present
