#include "core/activity/ActivityItems.h"

#include "core/activity/ActivityRows.h"
#include "core/activity/ActivityUnread.h"
#include "core/model/values/UUIDv7.h"
#include "core/present/Mention.h"
#include "core/present/ReminderRule.h"
#include "core/store/RecordNotFoundError.h"
#include "core/store/Store.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <cassert>
#include <map>
#include <span>
#include <tuple>

namespace tf::activity {

namespace {

std::optional<QDateTime> stampTime(const std::optional<QString>& stamp)
{
    return stamp ? ReminderRule::parseInstant(*stamp) : std::nullopt;
}

bool isSomeoneElse(const std::optional<QString>& userID, const QString& me)
{
    return userID && *userID != me;
}

// The items of the user's lists and their unread flags, in one read of the
// database. Gathering reads who acted and when of every to-do and comment
// and notes each item's time and source row, in the order the sources are
// read; only the newest `limit` count, and only those become items, read
// whole and filled in. An account of tens of thousands of rows costs the
// reading of a few columns, not thousands of records and items.
class Gathering {
public:
    Gathering(sql::Handle& h, QString me) : h_(h), me_(std::move(me)), unread_(readAll()) {}

    std::vector<ActivityItem> newest(std::int64_t limit) { return items(kept(limit)); }

    std::int64_t unreadAmongNewest(std::int64_t limit) { return unreadAmong(kept(limit)); }

    // The kept prefix is sorted whole, so its first items are the newest of
    // any shorter limit too.
    ActivityGlance glance(std::int64_t limit)
    {
        const std::span<const Candidate> candidates = kept(std::max(limit, unreadCountWindow));
        return {unreadAmong(candidates.first(prefix(candidates, unreadCountWindow))),
            items(candidates.first(prefix(candidates, limit)))};
    }

private:
    enum class Source : std::uint8_t { created, completed, assigned, joined, comment, listInvitation, folderInvitation };

    struct Candidate {
        qint64 ms;
        std::uint32_t order;
        std::uint32_t row;
        Source source;
    };

    static std::size_t prefix(std::span<const Candidate> candidates, std::int64_t limit)
    {
        return static_cast<std::size_t>(std::min<std::int64_t>(limit, static_cast<std::int64_t>(candidates.size())));
    }

    std::vector<ActivityItem> items(std::span<const Candidate> candidates) const
    {
        std::vector<ActivityItem> items;
        for (const Candidate& c : candidates) {
            ActivityItem item = filledIn(this->item(c));
            item.unread = isUnread(c);
            items.push_back(std::move(item));
        }
        return items;
    }

    std::int64_t unreadAmong(std::span<const Candidate> candidates) const
    {
        return std::count_if(candidates.begin(), candidates.end(), [&](const Candidate& c) { return isUnread(c); });
    }

    void note(const std::optional<QDateTime>& at, std::size_t row, Source source)
    {
        if (at)
            candidates_.push_back({at->toMSecsSinceEpoch(), static_cast<std::uint32_t>(candidates_.size()),
                static_cast<std::uint32_t>(row), source});
    }

    // The small tables, and the user's marks from them.
    ActivityUnread readAll()
    {
        for (const ListRecord& list : Store::lists(h_))
            visible_.insert(list.id);
        std::vector<ListRecord> lists = Store::fetchAll<ListRecord>(h_);
        memberships_ = Store::fetchAll<MembershipRecord>(h_);
        folderMemberships_ = Store::fetchAll<FolderMembershipRecord>(h_);
        const std::optional<SettingRecord> readAt = Store::settingRow(me_, QStringLiteral("activity_read_at"), h_);
        ActivityUnread unread(me_,
            readAt ? readAt->value : Store::settingDefaults().value(QStringLiteral("activity_read_at")), memberships_,
            lists, folderMemberships_, Store::fetchAll<ReadMarkerRecord>(h_));
        for (ListRecord& list : lists)
            lists_.insert(list.id, std::move(list));
        return unread;
    }

    // The newest `limit` candidates, newest first, equal times in gathering
    // order: the stable order.
    std::span<const Candidate> kept(std::int64_t limit)
    {
        addTasks();
        addJoins();
        addComments();
        addListInvitations();
        addFolderInvitations();
        const auto end = candidates_.begin() + static_cast<std::ptrdiff_t>(prefix(candidates_, limit));
        std::partial_sort(candidates_.begin(), end, candidates_.end(), [](const Candidate& a, const Candidate& b) {
            return a.ms != b.ms ? a.ms > b.ms : a.order < b.order;
        });
        return {candidates_.begin(), end};
    }

    bool isUnread(const Candidate& c) const
    {
        switch (c.source) {
        case Source::created:
        case Source::completed:
        case Source::assigned:
            return unread_.isUnread(c.ms, &tasks_[c.row].listID, &tasks_[c.row].id, false);
        case Source::joined:
            return unread_.isUnread(c.ms, &memberships_[c.row].listID, nullptr, false);
        case Source::comment:
            return unread_.isUnread(c.ms, &comments_[c.row].listID, &comments_[c.row].taskID, false);
        case Source::listInvitation:
        case Source::folderInvitation:
            return unread_.isUnread(c.ms, nullptr, nullptr, true);
        }
        Q_UNREACHABLE();
    }

    void addTasks()
    {
        for (ActivityRows::Task& task : Store::fetchColumns<ActivityRows::Task>(h_)) {
            if (!visible_.contains(task.listID))
                continue;
            const std::size_t row = tasks_.size();
            const ActivityRows::Task& t = tasks_.emplace_back(std::move(task));
            if (isSomeoneElse(t.createdByID, me_))
                note(UUIDv7::dateOf(t.id), row, Source::created);
            if (t.completed && isSomeoneElse(t.completedByID, me_))
                note(stampTime(t.completedAt), row, Source::completed);
            if (t.assigneeID == me_ && isSomeoneElse(t.assignedByID, me_))
                note(stampTime(t.assignedAt), row, Source::assigned);
        }
    }

    void addJoins()
    {
        for (std::size_t row = 0; row < memberships_.size(); ++row) {
            const MembershipRecord& m = memberships_[row];
            if (m.isAccepted() && m.userID != me_ && m.role != QLatin1String("owner") && visible_.contains(m.listID))
                note(UUIDv7::dateOf(m.id), row, Source::joined);
        }
    }

    void addComments()
    {
        for (ActivityRows::Comment& comment : Store::fetchColumns<ActivityRows::Comment>(h_)) {
            if (!visible_.contains(comment.listID))
                continue;
            ++commentCounts_[comment.taskID];
            if (comment.authorID == me_)
                continue;
            note(UUIDv7::dateOf(comment.id), comments_.size(), Source::comment);
            comments_.push_back(std::move(comment));
        }
        const std::optional<UserRecord> user = Store::find<UserRecord>(me_, h_);
        ownName_ = QStringList{user ? user->name : QString()};
    }

    void addListInvitations()
    {
        for (std::size_t row = 0; row < memberships_.size(); ++row) {
            if (isPendingOfMe(memberships_[row].userID, memberships_[row].status))
                note(UUIDv7::dateOf(memberships_[row].id), row, Source::listInvitation);
        }
    }

    void addFolderInvitations()
    {
        for (std::size_t row = 0; row < folderMemberships_.size(); ++row) {
            if (isPendingOfMe(folderMemberships_[row].userID, folderMemberships_[row].status))
                note(UUIDv7::dateOf(folderMemberships_[row].id), row, Source::folderInvitation);
        }
    }

    bool isPendingOfMe(const QString& userID, const QString& status) const
    {
        return userID == me_ && status == QLatin1String("pending");
    }

    ActivityItem item(const Candidate& c) const
    {
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(c.ms, QTimeZone::utc());
        using Kind = ActivityItem::Kind;
        switch (c.source) {
        case Source::created:
        case Source::completed:
        case Source::assigned: {
            const TaskRecord& t = whole(tasks_[c.row].id);
            const auto [kind, actor, via] = c.source == Source::created
                ? std::tuple(Kind::created, t.createdByID, t.createdVia)
                : c.source == Source::completed ? std::tuple(Kind::completed, t.completedByID, t.completedVia)
                                                : std::tuple(Kind::assigned, t.assignedByID, t.assignedVia);
            return ActivityItem(kind, actor, at, t.id, t.listID, t.title, via);
        }
        case Source::joined: {
            const MembershipRecord& m = memberships_[c.row];
            return ActivityItem(Kind::joined, m.userID, at, std::nullopt, m.listID, QString(), std::nullopt);
        }
        case Source::comment: {
            const CommentRecord comment = whole<CommentRecord>(comments_[c.row].id);
            const Kind kind = mentions(comment.text) ? Kind::mentioned : Kind::commented;
            return ActivityItem(kind, comment.authorID, at, comment.taskID, comment.listID, comment.text,
                comment.createdVia);
        }
        case Source::listInvitation: {
            const MembershipRecord& m = memberships_[c.row];
            const auto list = lists_.constFind(m.listID);
            return invitation(m.id, m.invitedByID, at, m.listID,
                list != lists_.cend() ? list->title : QCoreApplication::translate("Activity", "a list"));
        }
        case Source::folderInvitation: {
            const FolderMembershipRecord& m = folderMemberships_[c.row];
            const std::optional<SharedFolderRecord> folder = Store::find<SharedFolderRecord>(m.sharedFolderID, h_);
            return invitation(m.id, m.invitedByID, at, std::nullopt,
                folder ? folder->title : QCoreApplication::translate("Activity", "a folder"));
        }
        }
        Q_UNREACHABLE();
    }

    bool mentions(const QString& text) const
    {
        // A mention needs an "@": most comments have none and skip the
        // reading character by character.
        return !ownName_.front().isEmpty() && text.contains(QLatin1Char('@'))
            && !Mention::inComment(text, ownName_).empty();
    }

    static ActivityItem invitation(const QString& membershipID, const std::optional<QString>& inviter,
        const QDateTime& at, const std::optional<QString>& listID, const QString& title)
    {
        ActivityItem item(ActivityItem::Kind::invited, inviter, at, std::nullopt, listID, title, std::nullopt);
        item.membershipID = membershipID;
        return item;
    }

    // The record of a row read a moment ago in this same read, which no
    // write can have removed since.
    template <class R>
    R whole(const QString& id) const
    {
        std::optional<R> record = Store::find<R>(id, h_);
        if (!record)
            throw RecordNotFoundError(QStringLiteral("The row %1 vanished inside one read.").arg(id));
        return std::move(*record);
    }

    // The to-do of that id, read once however many items name it.
    const std::optional<TaskRecord>& task(const QString& id) const
    {
        auto found = tasksRead_.find(id);
        if (found == tasksRead_.end())
            found = tasksRead_.emplace(id, Store::find<TaskRecord>(id, h_)).first;
        return found->second;
    }

    const TaskRecord& whole(const QString& taskID) const
    {
        const std::optional<TaskRecord>& record = task(taskID);
        if (!record)
            throw RecordNotFoundError(QStringLiteral("The row %1 vanished inside one read.").arg(taskID));
        return *record;
    }

    ActivityItem filledIn(ActivityItem item) const
    {
        if (item.taskID) {
            const std::optional<TaskRecord>& task = this->task(*item.taskID);
            if (task && visible_.contains(task->listID)) {
                item.taskTitle = task->title;
                item.taskDone = task->completed;
            }
            item.taskComments = commentCounts_.value(*item.taskID);
        }
        if (item.kind == ActivityItem::Kind::invited) {
            item.listTitle = item.text;
        } else if (item.listID) {
            if (const auto list = lists_.constFind(*item.listID); list != lists_.cend())
                item.listTitle = list->displayName();
        }
        return item;
    }

    sql::Handle& h_;
    const QString me_;
    QSet<QString> visible_;
    QHash<QString, ListRecord> lists_;
    std::vector<MembershipRecord> memberships_;
    std::vector<FolderMembershipRecord> folderMemberships_;
    // The to-dos of visible lists, and the comments by others there.
    std::vector<ActivityRows::Task> tasks_;
    std::vector<ActivityRows::Comment> comments_;
    QHash<QString, std::int64_t> commentCounts_;
    QStringList ownName_;
    std::vector<Candidate> candidates_;
    mutable std::map<QString, std::optional<TaskRecord>> tasksRead_;
    const ActivityUnread unread_;
};

} // namespace

ActivityGlance glance(const Store& store, std::int64_t limit)
{
    assert(limit >= 0 && "a negative limit is the caller's error");
    if (limit < 0)
        return {};
    return store.readApart([&](sql::Handle& h) -> ActivityGlance {
        const std::optional<QString> me = Store::meta(QStringLiteral("user_id"), h);
        if (!me)
            return {};
        return Gathering(h, *me).glance(limit);
    });
}

std::vector<ActivityItem> activity(const Store& store, std::int64_t limit)
{
    assert(limit >= 0 && "a negative limit is the caller's error");
    if (limit < 0)
        return {};
    return store.readApart([&](sql::Handle& h) -> std::vector<ActivityItem> {
        const std::optional<QString> me = Store::meta(QStringLiteral("user_id"), h);
        if (!me)
            return {};
        return Gathering(h, *me).newest(limit);
    });
}

std::int64_t unreadActivityCount(const Store& store)
{
    return store.readApart([](sql::Handle& h) -> std::int64_t {
        const std::optional<QString> me = Store::meta(QStringLiteral("user_id"), h);
        if (!me)
            return 0;
        return Gathering(h, *me).unreadAmongNewest(unreadCountWindow);
    });
}

} // namespace tf::activity
