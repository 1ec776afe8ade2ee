#include "core/model/records/RecordTypes.h"
#include "core/present/AgentStore.h"
#include "core/present/ForgivingRead.h"
#include "core/present/ReminderRule.h"
#include "core/present/TaskRowContent.h"
#include "core/store/Store.h"

#include <QSet>

#include <algorithm>
#include <functional>

namespace tf {

using present::orNeutral;

namespace {

using Children = QHash<QString, std::vector<Store::ChildRow>>;

const std::vector<Store::ChildRow>& rowsOf(const Children& children, const QString& taskID)
{
    static const std::vector<Store::ChildRow> none;
    const auto at = children.constFind(taskID);
    return at == children.cend() ? none : *at;
}

std::int64_t countOf(const Children& children, const QString& taskID)
{
    return static_cast<std::int64_t>(rowsOf(children, taskID).size());
}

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

// Everything the rows read, one read per kind for all of them. A kind
// whose read failed is read again row by row, as make reads it, so one bad
// row costs no more than it does there.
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
            lists_ = present::orFailed([&] { return store.listsByID(uniqueIDs(tasks, [](const TaskRecord& t) {
                return std::optional(t.listID);
            })); });
        subtasks_ = present::orFailed([&] { return store.childRows(Store::TaskChild::subtask, all); });
        comments_ = present::orFailed([&] { return store.childRows(Store::TaskChild::comment, all); });
        links_ = present::orFailed([&] { return store.childRows(Store::TaskChild::link, all); });
        unread_ = present::orFailed([&] { return store.unreadCounts(all); });
        pages_ = present::orFailed([&] { return store.pageTexts(pageIDs); });
        files_ = present::orFailed([&] { return store.firstFiles(fileIDs); });
        users_ = present::orFailed([&] { return usersOf(tasks); });
    }

    std::optional<QString> listName(const TaskRecord& task) const
    {
        if (!lists_) {
            const auto list = orNeutral([&] { return store_.fetch<ListRecord>(task.listID); }, std::optional<ListRecord>());
            return list ? std::optional(list->displayName()) : std::nullopt;
        }
        const auto at = lists_->constFind(task.listID);
        return at == lists_->cend() ? std::nullopt : std::optional(at->displayName());
    }

    Store::SubtaskProgress progress(const TaskRecord& task) const
    {
        if (!subtasks_)
            return orNeutral([&] { return store_.subtaskProgress(task.id); }, Store::SubtaskProgress{});
        const std::vector<Store::ChildRow>& rows = rowsOf(*subtasks_, task.id);
        const auto done = std::count_if(rows.begin(), rows.end(), [](const Store::ChildRow& r) { return r.completed; });
        return Store::SubtaskProgress{static_cast<std::int64_t>(done), static_cast<std::int64_t>(rows.size())};
    }

    std::int64_t comments(const TaskRecord& task) const
    {
        if (!comments_)
            return orNeutral([&] { return static_cast<std::int64_t>(store_.comments(task.id).size()); }, std::int64_t{0});
        return countOf(*comments_, task.id);
    }

    std::int64_t unread(const TaskRecord& task) const
    {
        if (!unread_)
            return orNeutral([&] { return store_.unreadCount(task.id); }, std::int64_t{0});
        return unread_->value(task.id, 0);
    }

    std::int64_t links(const TaskRecord& task) const
    {
        if (!links_)
            return orNeutral([&] { return static_cast<std::int64_t>(store_.links(task.id).size()); }, std::int64_t{0});
        return countOf(*links_, task.id);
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

    std::optional<AgentWorkState> workState(const TaskRecord& task) const
    {
        if (!users_ || !comments_ || !links_ || !subtasks_)
            return orNeutral([&] { return present::agentWorkState(store_, task); }, std::optional<AgentWorkState>());
        if (task.completed || !task.assigneeID)
            return std::nullopt;
        const auto agent = users_->constFind(*task.assigneeID);
        if (agent == users_->cend() || !agent->isAgent())
            return std::nullopt;
        std::vector<AgentWorkState::Act> acts;
        for (const Store::ChildRow& comment : rowsOf(*comments_, task.id))
            acts.push_back({comment.by.value_or(QString()), comment.id});
        for (const Children* made : {&*links_, &*subtasks_}) {
            for (const Store::ChildRow& row : rowsOf(*made, task.id)) {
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
        std::optional<QString> owner;
        if (agent->ownerID) {
            if (const auto at = users_->constFind(*agent->ownerID); at != users_->cend())
                owner = at->name;
        }
        return AgentFace::of(*agent, owner, status, liveUntil);
    }

private:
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
    std::optional<QHash<QString, ListRecord>> lists_;
    std::optional<Children> subtasks_;
    std::optional<Children> comments_;
    std::optional<Children> links_;
    std::optional<QHash<QString, std::int64_t>> unread_;
    std::optional<QHash<QString, QString>> pages_;
    std::optional<QHash<QString, FileRecord>> files_;
    std::optional<QHash<QString, UserRecord>> users_;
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
    for (const TaskRecord& task : tasks) {
        const Store::SubtaskProgress progress = reads.progress(task);
        const std::optional<AgentWorkState> work = reads.workState(task);
        const std::optional<AgentWorkStatus> status = work ? std::optional(work->status) : std::nullopt;
        const std::optional<QDateTime> liveUntil = work ? work->liveUntil : std::nullopt;
        rows.emplace_back(task, TaskRowState(task, pending, now), showList ? reads.listName(task) : std::nullopt,
            progress.done, progress.total, reads.comments(task), reads.unread(task), today, reads.detail(task),
            reads.links(task), status, reads.face(task, status, liveUntil), listDay);
    }
    return rows;
}

} // namespace tf
