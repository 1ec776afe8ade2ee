#include "core/activity/ActivityItems.h"

#include "core/activity/ActivityUnread.h"
#include "core/model/values/UUIDv7.h"
#include "core/present/Mention.h"
#include "core/present/ReminderRule.h"
#include "core/store/Store.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cassert>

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

// Every item of the user's lists in the order its sources are read, in one
// read of the database.
class Gathering {
public:
    Gathering(sql::Handle& h, QString me) : h_(h), me_(std::move(me)) {}

    std::vector<ActivityItem> items()
    {
        for (const ListRecord& list : Store::lists(h_))
            visible_.insert(list.id);
        for (ListRecord& list : Store::fetchAll<ListRecord>(h_))
            lists_.insert(list.id, std::move(list));
        const std::vector<MembershipRecord> memberships = Store::fetchAll<MembershipRecord>(h_);

        addTasks();
        addJoins(memberships);
        addComments();
        addListInvitations(memberships);
        addFolderInvitations();
        for (ActivityItem& item : items_)
            fillIn(item);
        return std::move(items_);
    }

private:
    void addTasks()
    {
        for (const TaskRecord& task : Store::fetchAll<TaskRecord>(h_)) {
            if (!visible_.contains(task.listID))
                continue;
            titles_.insert(task.id, task.title);
            if (task.completed)
                done_.insert(task.id);
            const auto add = [&](ActivityItem::Kind kind, const std::optional<QString>& actor,
                                 const std::optional<QDateTime>& at, const std::optional<QString>& via) {
                if (at)
                    items_.emplace_back(kind, actor, *at, task.id, task.listID, task.title, via);
            };
            if (isSomeoneElse(task.createdByID, me_))
                add(ActivityItem::Kind::created, task.createdByID, UUIDv7::dateOf(task.id), task.createdVia);
            if (task.completed && isSomeoneElse(task.completedByID, me_))
                add(ActivityItem::Kind::completed, task.completedByID, stampTime(task.completedAt), task.completedVia);
            if (task.assigneeID == me_ && isSomeoneElse(task.assignedByID, me_))
                add(ActivityItem::Kind::assigned, task.assignedByID, stampTime(task.assignedAt), task.assignedVia);
        }
    }

    void addJoins(const std::vector<MembershipRecord>& memberships)
    {
        for (const MembershipRecord& m : memberships) {
            if (!m.isAccepted() || m.userID == me_ || m.role == QLatin1String("owner") || !visible_.contains(m.listID))
                continue;
            if (const std::optional<QDateTime> at = UUIDv7::dateOf(m.id))
                items_.emplace_back(ActivityItem::Kind::joined, m.userID, *at, std::nullopt, m.listID, QString(),
                    std::nullopt);
        }
    }

    void addComments()
    {
        const std::optional<UserRecord> user = Store::find<UserRecord>(me_, h_);
        const QStringList ownName{user ? user->name : QString()};
        for (const CommentRecord& comment : Store::fetchAll<CommentRecord>(h_)) {
            if (!visible_.contains(comment.listID))
                continue;
            ++commentCounts_[comment.taskID];
            if (comment.authorID == me_)
                continue;
            const std::optional<QDateTime> at = UUIDv7::dateOf(comment.id);
            if (!at)
                continue;
            const ActivityItem::Kind kind = mentions(comment.text, ownName) ? ActivityItem::Kind::mentioned
                                                                            : ActivityItem::Kind::commented;
            items_.emplace_back(kind, comment.authorID, *at, comment.taskID, comment.listID, comment.text,
                comment.createdVia);
        }
    }

    static bool mentions(const QString& text, const QStringList& ownName)
    {
        // A mention needs an "@"; most comments have none and skip the
        // character-by-character reading.
        return !ownName.front().isEmpty() && text.contains(QLatin1Char('@'))
            && !Mention::inComment(text, ownName).empty();
    }

    void addListInvitations(const std::vector<MembershipRecord>& memberships)
    {
        for (const MembershipRecord& m : memberships) {
            if (m.userID != me_ || m.status != QLatin1String("pending"))
                continue;
            const auto list = lists_.constFind(m.listID);
            addInvitation(m.id, m.invitedByID, m.listID,
                list != lists_.cend() ? list->title : QCoreApplication::translate("Activity", "a list"));
        }
    }

    void addFolderInvitations()
    {
        for (const FolderMembershipRecord& m : Store::fetchAll<FolderMembershipRecord>(h_)) {
            if (m.userID != me_ || m.status != QLatin1String("pending"))
                continue;
            const std::optional<SharedFolderRecord> folder = Store::find<SharedFolderRecord>(m.sharedFolderID, h_);
            addInvitation(m.id, m.invitedByID, std::nullopt,
                folder ? folder->title : QCoreApplication::translate("Activity", "a folder"));
        }
    }

    void addInvitation(const QString& membershipID, const std::optional<QString>& inviter,
        const std::optional<QString>& listID, const QString& title)
    {
        const std::optional<QDateTime> at = UUIDv7::dateOf(membershipID);
        if (!at)
            return;
        ActivityItem& item =
            items_.emplace_back(ActivityItem::Kind::invited, inviter, *at, std::nullopt, listID, title, std::nullopt);
        item.membershipID = membershipID;
    }

    void fillIn(ActivityItem& item) const
    {
        if (item.taskID) {
            if (const auto title = titles_.constFind(*item.taskID); title != titles_.cend())
                item.taskTitle = *title;
            item.taskDone = done_.contains(*item.taskID);
            item.taskComments = commentCounts_.value(*item.taskID);
        }
        if (item.kind == ActivityItem::Kind::invited) {
            item.listTitle = item.text;
        } else if (item.listID) {
            if (const auto list = lists_.constFind(*item.listID); list != lists_.cend())
                item.listTitle = list->displayName();
        }
    }

    sql::Handle& h_;
    const QString me_;
    QSet<QString> visible_;
    QHash<QString, ListRecord> lists_;
    QHash<QString, QString> titles_;
    QSet<QString> done_;
    QHash<QString, std::int64_t> commentCounts_;
    std::vector<ActivityItem> items_;
};

} // namespace

std::vector<ActivityItem> activity(Store& store, std::int64_t limit)
{
    assert(limit >= 0 && "a negative limit is the caller's error");
    if (limit < 0)
        return {};
    std::vector<ActivityItem> items = store.read([](sql::Handle& h) -> std::vector<ActivityItem> {
        const std::optional<QString> me = Store::meta(QStringLiteral("user_id"), h);
        if (!me)
            return {};
        return Gathering(h, *me).items();
    });
    std::stable_sort(items.begin(), items.end(), [](const ActivityItem& a, const ActivityItem& b) { return a.at > b.at; });
    if (static_cast<std::int64_t>(items.size()) > limit)
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(limit), items.end());
    markUnread(store, items);
    return items;
}

std::int64_t unreadActivityCount(Store& store)
{
    const std::vector<ActivityItem> items = activity(store, unreadCountWindow);
    return std::count_if(items.begin(), items.end(), [](const ActivityItem& item) { return item.unread; });
}

} // namespace tf::activity
