#include "core/model/records/RecordTypes.h"
#include "core/present/AgentStore.h"
#include "core/present/ForgivingRead.h"
#include "core/present/ReminderRule.h"
#include "core/present/TaskRowContent.h"
#include "core/store/IDArray.h"
#include "core/store/Store.h"


#include <map>
#include <utility>

namespace tf {

using present::orNeutral;

namespace {

// Each distinct id once, in order of first appearance, and for every to-do
// the place of its id among them (-1 without one). Neighbouring to-dos often
// share a list or an assignee, so a repeat of the one before costs no hash.
class DistinctIDs {
public:
    void add(const QString* id)
    {
        if (!id) {
            places_.push_back(-1);
            return;
        }
        if (!last_ || (last_->constData() != id->constData() && QStringView(*last_) != QStringView(*id))) {
            auto at = index_.constFind(*id);
            if (at == index_.cend()) {
                at = index_.insert(*id, ids_.size());
                ids_.push_back(*id);
            }
            last_ = id;
            lastPlace_ = *at;
        }
        places_.push_back(lastPlace_);
    }

    const QStringList& ids() const { return ids_; }
    // The place of the at-th to-do's id, -1 without one.
    qsizetype placeOf(std::size_t at) const { return places_[at]; }

private:
    QStringList ids_;
    QHash<QString, qsizetype> index_;
    std::vector<qsizetype> places_;
    const QString* last_ = nullptr;
    qsizetype lastPlace_ = -1;
};

// Everything the rows read, one read per kind for all of them; the facts
// of a to-do stand at its place in the given to-dos. A kind whose read
// failed is read again row by row, as make reads it, so one bad row costs
// no more than it does there.
class RowReads {
public:
    // One pass over the to-dos takes all each read needs of them, and
    // hands each to-do to `atHand` while it is: its texts lie all over the
    // heap, so every further pass over them costs a cache miss or more a row.
    template <class AtHand>
    RowReads(const std::vector<TaskRecord>& tasks, const Store& store, bool showList, AtHand&& atHand) : store_(store)
    {
        IDArray all;
        IDArray pageIDs;
        IDArray fileIDs;
        DistinctIDs lists;
        DistinctIDs assignees;
        kinds_.reserve(tasks.size());
        detailAt_.reserve(tasks.size());
        for (const TaskRecord& task : tasks) {
            atHand(task);
            all.add(task.id);
            const TaskRecord::Kind kind = task.kind();
            kinds_.push_back(kind);
            IDArray* detailIDs =
                kind == TaskRecord::Kind::page ? &pageIDs : kind == TaskRecord::Kind::file ? &fileIDs : nullptr;
            detailAt_.push_back(detailIDs ? detailIDs->size() : -1);
            if (detailIDs)
                detailIDs->add(task.id);
            if (showList)
                lists.add(&task.listID);
            assignees.add(task.assigneeID ? &*task.assigneeID : nullptr);
        }
        if (showList) {
            if (present::orFailed([&] { return readListNames(lists); }).has_value())
                listPlaces_ = std::move(lists);
        }
        if (present::orFailed([&] { return readUsers(assignees); }).has_value())
            userPlaces_ = std::move(assignees);
        // Only an agent's own children count for its work state.
        std::vector<std::optional<QString>> agentIDs(tasks.size());
        agents_.resize(tasks.size());
        if (userPlaces_) {
            for (std::size_t i = 0; i < tasks.size(); ++i) {
                agents_[i] = workingAgent(tasks[i], i);
                if (agents_[i])
                    agentIDs[i] = agents_[i]->id;
            }
        }
        children_ = present::orFailed([&] { return store.children(all, agentIDs); });
        pages_ = present::orFailed([&] { return store.pageTexts(pageIDs); });
        files_ = present::orFailed([&] { return store.firstFiles(fileIDs); });
    }

    std::optional<QString> listName(const TaskRecord& task, std::size_t at) const
    {
        if (!listPlaces_) {
            const auto list = orNeutral([&] { return store_.fetch<ListRecord>(task.listID); }, std::optional<ListRecord>());
            return list ? std::optional(list->displayName()) : std::nullopt;
        }
        return listNames_[static_cast<std::size_t>(listPlaces_->placeOf(at))];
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

    std::optional<QString> detail(const TaskRecord& task, std::size_t at) const
    {
        switch (kinds_[at]) {
        case TaskRecord::Kind::todo:
            return std::nullopt;
        case TaskRecord::Kind::link:
            return TaskRowContent::linkDetail(task.url);
        case TaskRecord::Kind::page:
            if (!pages_)
                break;
            if (const std::optional<QString>& text = (*pages_)[static_cast<std::size_t>(detailAt_[at])])
                return TaskRowContent::pageDetail(*text, task.title);
            return std::nullopt;
        case TaskRecord::Kind::file:
            if (!files_)
                break;
            if (const std::optional<FileRecord>& file = (*files_)[static_cast<std::size_t>(detailAt_[at])])
                return TaskRowContent::fileDetail(*file);
            return std::nullopt;
        }
        return TaskRowContent::detailOf(task, store_);
    }

    std::optional<AgentWorkState> workState(const TaskRecord& task, std::size_t at) const
    {
        if (!userPlaces_ || !children_)
            return orNeutral([&] { return present::agentWorkState(store_, task); }, std::optional<AgentWorkState>());
        const UserRecord* agent = agents_[at];
        if (!agent)
            return std::nullopt;
        // The rows read are the agent's own acts; the moment of the
        // assignment counts only against them, so without one it is not read.
        std::vector<AgentWorkState::Act> acts;
        for (const std::vector<Store::Children>* made : {&children_->comments, &children_->links, &children_->subtasks}) {
            for (const Store::ChildRow& row : (*made)[at].rows)
                acts.push_back({agent->id, row.id});
        }
        const std::optional<QDateTime> assignedAt =
            !acts.empty() && task.assignedAt ? ReminderRule::parseInstant(*task.assignedAt) : std::nullopt;
        return AgentWorkState::of(agent->id, assignedAt, task.agentClaimed.value_or(false), acts);
    }

    std::optional<AgentFace> face(const TaskRecord& task, std::size_t at, const std::optional<AgentWorkStatus>& status,
        const std::optional<QDateTime>& liveUntil) const
    {
        if (!userPlaces_)
            return present::agentFace(store_, task.assigneeID, status, liveUntil);
        const UserRecord* agent = assigneeOf(at);
        if (!agent || !agent->isAgent())
            return std::nullopt;
        // A user has few agents: each face is made once per agent and status.
        const std::pair<const UserRecord*, int> key(agent, status ? static_cast<int>(*status) : -1);
        auto face = faces_.find(key);
        if (face == faces_.end()) {
            std::optional<QString> owner;
            if (agent->ownerID) {
                if (const auto found = users_.constFind(*agent->ownerID); found != users_.cend())
                    owner = found->name;
            }
            face = faces_.emplace(key, AgentFace::of(*agent, owner, status, std::nullopt)).first;
        }
        AgentFace out = face->second;
        out.liveUntil = liveUntil;
        return out;
    }

private:
    const UserRecord* assigneeOf(std::size_t at) const
    {
        const qsizetype place = userPlaces_->placeOf(at);
        return place < 0 ? nullptr : assignees_[static_cast<std::size_t>(place)];
    }

    // The agent an open to-do is assigned to, from the users read.
    const UserRecord* workingAgent(const TaskRecord& task, std::size_t at) const
    {
        const UserRecord* agent = assigneeOf(at);
        return task.completed || !agent || !agent->isAgent() ? nullptr : agent;
    }

    // Each list's shown name, made once for all its rows.
    bool readListNames(const DistinctIDs& lists)
    {
        const QHash<QString, ListRecord> found = store_.listsByID(lists.ids());
        listNames_.reserve(static_cast<std::size_t>(lists.ids().size()));
        for (const QString& id : lists.ids()) {
            const auto list = found.constFind(id);
            listNames_.push_back(list == found.cend() ? std::nullopt : std::optional(list->displayName()));
        }
        return true;
    }

    // The assignees, then the owners of those that are agents.
    bool readUsers(const DistinctIDs& assignees)
    {
        users_ = store_.usersByID(assignees.ids());
        QStringList owners;
        for (const UserRecord& user : std::as_const(users_)) {
            if (user.isAgent() && user.ownerID && !users_.contains(*user.ownerID) && !owners.contains(*user.ownerID))
                owners.push_back(*user.ownerID);
        }
        users_.insert(store_.usersByID(owners));
        // The hash holds still from here on, so its records can be pointed at.
        assignees_.reserve(static_cast<std::size_t>(assignees.ids().size()));
        for (const QString& id : assignees.ids()) {
            const auto user = users_.constFind(id);
            assignees_.push_back(user == users_.cend() ? nullptr : &*user);
        }
        return true;
    }

    const Store& store_;
    std::vector<TaskRecord::Kind> kinds_;
    // Where a page's or file's to-do stands among those read for its kind.
    std::vector<qsizetype> detailAt_;
    // Set once the lists or the users were read: where each to-do's list
    // or assignee stands among those read.
    std::optional<DistinctIDs> listPlaces_;
    std::optional<DistinctIDs> userPlaces_;
    std::vector<std::optional<QString>> listNames_;
    QHash<QString, UserRecord> users_;
    std::vector<const UserRecord*> assignees_;
    std::vector<const UserRecord*> agents_;
    std::optional<Store::ChildrenOfTasks> children_;
    std::optional<std::vector<std::optional<QString>>> pages_;
    std::optional<std::vector<std::optional<FileRecord>>> files_;
    mutable std::map<std::pair<const UserRecord*, int>, AgentFace> faces_;
};

} // namespace

std::vector<TaskRowContent> TaskRowContent::makeAll(const std::vector<TaskRecord>& tasks, const Store& store,
    const PendingCompletions& pending, bool showList, std::optional<SmartList> smart, const QDateTime& now)
{
    if (tasks.empty())
        return {};
    const QString today = Store::localDate(now, 0);
    const std::optional<QString> listDay = listDayOf(smart, today);
    std::vector<TaskRowContent> rows;
    rows.reserve(tasks.size());
    // What a row takes of its to-do alone comes first; the facts read follow.
    const RowReads reads(tasks, store, showList, [&](const TaskRecord& task) {
        rows.emplace_back(task, TaskRowState(task, pending, now), std::nullopt, 0, 0, 0, 0, today, std::nullopt, 0,
            std::nullopt, std::nullopt, listDay);
    });
    for (std::size_t at = 0; at < rows.size(); ++at) {
        TaskRowContent& row = rows[at];
        const TaskRecord& task = row.task;
        if (showList)
            row.listName = reads.listName(task, at);
        const Store::SubtaskProgress progress = reads.progress(task, at);
        row.subtasksDone = progress.done;
        row.subtasksTotal = progress.total;
        row.comments = reads.comments(task, at);
        row.unreadComments = reads.unread(task, at);
        row.detail = reads.detail(task, at);
        row.links = reads.links(task, at);
        std::optional<AgentWorkState> work = reads.workState(task, at);
        row.agentStatus = work ? std::optional(work->status) : std::nullopt;
        const std::optional<QDateTime> liveUntil = work ? std::move(work->liveUntil) : std::nullopt;
        row.agent = reads.face(task, at, row.agentStatus, liveUntil);
    }
    return rows;
}

} // namespace tf
