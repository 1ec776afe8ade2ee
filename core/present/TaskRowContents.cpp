#include "core/model/records/RecordTypes.h"
#include "core/present/AgentStore.h"
#include "core/present/ForgivingRead.h"
#include "core/present/ReminderRule.h"
#include "core/present/TaskRowContent.h"
#include "core/store/Store.h"

#include <QSet>

#include <functional>
#include <map>
#include <utility>

namespace tf {

using present::orNeutral;

namespace {

QStringList uniqueIDs(const std::vector<TaskRecord>& tasks, const std::function<std::optional<QString>(const TaskRecord&)>& idOf)
{
    QStringList ids;
    QSet<QString> seen;
    for (const TaskRecord& task : tasks) {
        const std::optional<QString> id = idOf(task);
        if (id && !seen.contains(*id)) {
            seen.insert(*id);
            ids.push_back(*id);
        }
    }
    return ids;
}

// Everything the rows read, one read per kind for all of them; the facts
// of a to-do stand at its place in the given to-dos. A kind whose read
// failed is read again row by row, as make reads it, so one bad row costs
// no more than it does there.
class RowReads {
public:
    RowReads(const std::vector<TaskRecord>& tasks, const Store& store, bool showList) : store_(store)
    {
        QStringList all;
        QStringList pageIDs;
        QStringList fileIDs;
        all.reserve(static_cast<qsizetype>(tasks.size()));
        for (const TaskRecord& task : tasks) {
            all.push_back(task.id);
            if (task.kind() == TaskRecord::Kind::page)
                pageIDs.push_back(task.id);
            else if (task.kind() == TaskRecord::Kind::file)
                fileIDs.push_back(task.id);
        }
        if (showList)
            lists_ = present::orFailed([&] { return listNames(tasks); });
        users_ = present::orFailed([&] { return usersOf(tasks); });
        // Who made each child matters only to an agent's work state.
        std::vector<bool> atAgent(tasks.size());
        for (std::size_t i = 0; i < tasks.size(); ++i)
            atAgent[i] = users_ && workingAgent(tasks[i]) != nullptr;
        children_ = present::orFailed([&] { return store.children(all, atAgent); });
        pages_ = present::orFailed([&] { return store.pageTexts(pageIDs); });
        files_ = present::orFailed([&] { return store.firstFiles(fileIDs); });
    }

    std::optional<QString> listName(const TaskRecord& task) const
    {
        if (!lists_) {
            const auto list = orNeutral([&] { return store_.fetch<ListRecord>(task.listID); }, std::optional<ListRecord>());
            return list ? std::optional(list->displayName()) : std::nullopt;
        }
        // A list shows only its own rows, so the row before usually has the same list.
        if (!lastList_ || lastList_->first != task.listID) {
            const auto at = lists_->constFind(task.listID);
            lastList_.emplace(task.listID, at == lists_->cend() ? std::nullopt : std::optional(*at));
        }
        return lastList_->second;
    }

    Store::SubtaskProgress progress(const TaskRecord& task, std::size_t at) const
    {
        if (!children_)
            return orNeutral([&] { return store_.subtaskProgress(task.id); }, Store::SubtaskProgress{});
        const Store::Children& made = children_->subtasks[at];
        return Store::SubtaskProgress{made.completed, made.count};
    }

    std::int64_t comments(const TaskRecord& task, std::size_t at) const
    {
        if (!children_)
            return orNeutral([&] { return static_cast<std::int64_t>(store_.comments(task.id).size()); }, std::int64_t{0});
        return children_->comments[at].count;
    }

    std::int64_t unread(const TaskRecord& task, std::size_t at) const
    {
        if (!children_)
            return orNeutral([&] { return store_.unreadCount(task.id); }, std::int64_t{0});
        return children_->comments[at].unread;
    }

    std::int64_t links(const TaskRecord& task, std::size_t at) const
    {
        if (!children_)
            return orNeutral([&] { return static_cast<std::int64_t>(store_.links(task.id).size()); }, std::int64_t{0});
        return children_->links[at].count;
    }

    std::optional<QString> detail(const TaskRecord& task) const
    {
        switch (task.kind()) {
        case TaskRecord::Kind::page:
            if (!pages_)
                break;
            if (const auto at = pages_->constFind(task.id); at != pages_->cend())
                return TaskRowContent::pageDetail(*at, task.title);
            return std::nullopt;
        case TaskRecord::Kind::file:
            if (!files_)
                break;
            if (const auto at = files_->constFind(task.id); at != files_->cend())
                return TaskRowContent::fileDetail(*at);
            return std::nullopt;
        case TaskRecord::Kind::todo:
        case TaskRecord::Kind::link:
            break;
        }
        return TaskRowContent::detailOf(task, store_);
    }

    std::optional<AgentWorkState> workState(const TaskRecord& task, std::size_t at) const
    {
        if (!users_ || !children_)
            return orNeutral([&] { return present::agentWorkState(store_, task); }, std::optional<AgentWorkState>());
        const UserRecord* agent = workingAgent(task);
        if (!agent)
            return std::nullopt;
        std::vector<AgentWorkState::Act> acts;
        for (const Store::ChildRow& comment : children_->comments[at].rows)
            acts.push_back({comment.by.value_or(QString()), comment.id});
        for (const std::vector<Store::Children>* made : {&children_->links, &children_->subtasks}) {
            for (const Store::ChildRow& row : (*made)[at].rows) {
                if (row.by)
                    acts.push_back({*row.by, row.id});
            }
        }
        const std::optional<QDateTime> assignedAt =
            task.assignedAt ? ReminderRule::parseInstant(*task.assignedAt) : std::nullopt;
        return AgentWorkState::of(agent->id, assignedAt, task.agentClaimed.value_or(false), acts);
    }

    std::optional<AgentFace> face(const TaskRecord& task, const std::optional<AgentWorkStatus>& status,
        const std::optional<QDateTime>& liveUntil) const
    {
        if (!users_)
            return present::agentFace(store_, task.assigneeID, status, liveUntil);
        if (!task.assigneeID)
            return std::nullopt;
        const auto agent = users_->constFind(*task.assigneeID);
        if (agent == users_->cend() || !agent->isAgent())
            return std::nullopt;
        // A user has few agents: each face is made once per agent and status.
        const std::pair<QString, int> key(agent->id, status ? static_cast<int>(*status) : -1);
        auto face = faces_.find(key);
        if (face == faces_.end()) {
            std::optional<QString> owner;
            if (agent->ownerID) {
                if (const auto at = users_->constFind(*agent->ownerID); at != users_->cend())
                    owner = at->name;
            }
            face = faces_.emplace(key, AgentFace::of(*agent, owner, status, std::nullopt)).first;
        }
        AgentFace out = face->second;
        out.liveUntil = liveUntil;
        return out;
    }

private:
    // The agent an open to-do is assigned to, from the users read.
    const UserRecord* workingAgent(const TaskRecord& task) const
    {
        if (task.completed || !task.assigneeID)
            return nullptr;
        const auto agent = users_->constFind(*task.assigneeID);
        return agent == users_->cend() || !agent->isAgent() ? nullptr : &*agent;
    }

    // Each list's shown name, made once for all its rows.
    QHash<QString, QString> listNames(const std::vector<TaskRecord>& tasks) const
    {
        QHash<QString, QString> names;
        const QHash<QString, ListRecord> lists =
            store_.listsByID(uniqueIDs(tasks, [](const TaskRecord& t) { return std::optional(t.listID); }));
        for (const ListRecord& list : lists)
            names.insert(list.id, list.displayName());
        return names;
    }

    // The assignees, then the owners of those that are agents.
    QHash<QString, UserRecord> usersOf(const std::vector<TaskRecord>& tasks) const
    {
        QHash<QString, UserRecord> users =
            store_.usersByID(uniqueIDs(tasks, [](const TaskRecord& t) { return t.assigneeID; }));
        QStringList owners;
        for (const UserRecord& user : std::as_const(users)) {
            if (user.isAgent() && user.ownerID && !users.contains(*user.ownerID) && !owners.contains(*user.ownerID))
                owners.push_back(*user.ownerID);
        }
        users.insert(store_.usersByID(owners));
        return users;
    }

    const Store& store_;
    std::optional<QHash<QString, QString>> lists_;
    std::optional<Store::ChildrenOfTasks> children_;
    std::optional<QHash<QString, QString>> pages_;
    std::optional<QHash<QString, FileRecord>> files_;
    std::optional<QHash<QString, UserRecord>> users_;
    mutable std::optional<std::pair<QString, std::optional<QString>>> lastList_;
    mutable std::map<std::pair<QString, int>, AgentFace> faces_;
};

} // namespace

std::vector<TaskRowContent> TaskRowContent::makeAll(const std::vector<TaskRecord>& tasks, const Store& store,
    const PendingCompletions& pending, bool showList, std::optional<SmartList> smart, const QDateTime& now)
{
    if (tasks.empty())
        return {};
    const RowReads reads(tasks, store, showList);
    const QString today = Store::localDate(now, 0);
    const std::optional<QString> listDay = listDayOf(smart, today);
    std::vector<TaskRowContent> rows;
    rows.reserve(tasks.size());
    for (std::size_t at = 0; at < tasks.size(); ++at) {
        const TaskRecord& task = tasks[at];
        const Store::SubtaskProgress progress = reads.progress(task, at);
        const std::optional<AgentWorkState> work = reads.workState(task, at);
        const std::optional<AgentWorkStatus> status = work ? std::optional(work->status) : std::nullopt;
        const std::optional<QDateTime> liveUntil = work ? work->liveUntil : std::nullopt;
        rows.emplace_back(task, TaskRowState(task, pending, now), showList ? reads.listName(task) : std::nullopt,
            progress.done, progress.total, reads.comments(task, at), reads.unread(task, at), today, reads.detail(task),
            reads.links(task, at), status, reads.face(task, status, liveUntil), listDay);
    }
    return rows;
}

} // namespace tf
