/*
 * Compares the activity feed's list, unread count and glance with a slow, plain computation over
 * whole records, on accounts made at random from fixed seeds. For each shape, fill writes the
 * rows, then FullActivity and the functions under test read the same store at several limits and
 * must agree exactly. FullActivity does its work in the constructor: it builds the items, loads
 * the read state, sorts, cuts and only then flags. The store is started over after each shape, so
 * no account sees the rows of another.
 */
#include "core/activity/ActivityFeed.h"
#include "core/activity/ActivityItems.h"
#include "core/activity/ActivityUnread.h"
#include "core/model/values/UUIDv7.h"
#include "core/present/Mention.h"
#include "core/present/ReminderRule.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "testing/activity/ActivityFixture.h"
#include "testing/store/TableRows.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <ostream>
#include <random>
#include <vector>

namespace tf {

// A failed comparison names the items, not their bytes.
void PrintTo(const ActivityItem& item, std::ostream* out)
{
    *out << ActivityItem::rawValue(item.kind).toStdString() << " " << item.id().toStdString()
         << (item.unread ? " unread" : "") << " comments " << item.taskComments << " \""
         << item.taskTitle.value_or(QStringLiteral("-")).toStdString() << "\"";
}

} // namespace tf

namespace tf::testing {
namespace {

using Kind = ActivityItem::Kind;

// The whole computation, step by step as the feed is defined, from whole
// records: every item built, sorted stably, cut, then marked. The gathering
// must give exactly this, whatever it skips on the way.
class FullActivity {
public:
    // limit must not be negative, since the cut starts at begin() + limit. All reading happens in
    // the one callback; the steps after it work on memory alone.
    FullActivity(const Store& store, std::int64_t limit)
    {
        store.read([&](sql::Handle& h) {
            me_ = Store::meta(QStringLiteral("user_id"), h).value_or(QString());
            // This set must be complete before gather runs, which skips to-dos, joinings and
            // comments of lists outside it.
            for (const ListRecord& list : Store::lists(h))
                visible_.insert(list.id);
            gather(h);
            mark(h);
        });
        // Newest first, by time alone. Equal times keep the order in which gather added them:
        // to-dos, joinings, comments, list invitations, folder invitations. An unstable sort could
        // let a different item of a tie survive the cut.
        std::stable_sort(items_.begin(), items_.end(), [](const ActivityItem& a, const ActivityItem& b) { return a.at > b.at; });
        if (static_cast<std::int64_t>(items_.size()) > limit)
            items_.erase(items_.begin() + limit, items_.end());
        // Flagged after the cut, so unread() counts among the kept items only: with a limit of 7
        // it is at most 7, however many older items are unread.
        for (ActivityItem& item : items_)
            item.unread = isUnread(item);
    }

    const std::vector<ActivityItem>& items() const { return items_; }

    std::int64_t unread() const { return std::count_if(items_.begin(), items_.end(), [](const ActivityItem& i) { return i.unread; }); }

private:
    // A missing id is nobody rather than someone else, so a change without an actor gives no item.
    bool someoneElse(const std::optional<QString>& id) const { return id && *id != me_; }

    // Without a time an item has no place in the order, so nothing is added. A caller that goes on
    // to change items_.back() must first test the same date.
    void add(Kind kind, const std::optional<QString>& actor, const std::optional<QDateTime>& at,
        const std::optional<QString>& taskID, const std::optional<QString>& listID, const QString& text,
        const std::optional<QString>& via)
    {
        if (at)
            items_.emplace_back(kind, actor, *at, taskID, listID, text, via);
    }

    static std::optional<QDateTime> stamp(const std::optional<QString>& text)
    {
        return text ? ReminderRule::parseInstant(*text) : std::nullopt;
    }

    // The order of the blocks decides ties in the later sort. Titles, done flags and comment
    // totals are collected on the way and put into the items last, because a total is known only
    // when the last comment has been read.
    void gather(sql::Handle& h)
    {
        QHash<QString, QString> titles;
        QSet<QString> done;
        for (const TaskRecord& t : Store::fetchAll<TaskRecord>(h)) {
            // A to-do skipped here leaves no title and no done flag either, so a comment in a
            // visible list that points to it gives an item without them.
            if (!visible_.contains(t.listID))
                continue;
            titles.insert(t.id, t.title);
            if (t.completed)
                done.insert(t.id);
            // One to-do can give three items: created by Bob, completed by Cat and assigned to the
            // user by an agent. The time of creation comes from the id, the other two from stored
            // stamps.
            if (someoneElse(t.createdByID))
                add(Kind::created, t.createdByID, UUIDv7::dateOf(t.id), t.id, t.listID, t.title, t.createdVia);
            // The flag is tested as well as the person, because an open to-do can still carry a
            // completedByID; fill draws one for open and completed to-dos alike.
            if (t.completed && someoneElse(t.completedByID))
                add(Kind::completed, t.completedByID, stamp(t.completedAt), t.id, t.listID, t.title, t.completedVia);
            if (t.assigneeID == me_ && someoneElse(t.assignedByID))
                add(Kind::assigned, t.assignedByID, stamp(t.assignedAt), t.id, t.listID, t.title, t.assignedVia);
        }
        const std::vector<MembershipRecord> memberships = Store::fetchAll<MembershipRecord>(h);
        for (const MembershipRecord& m : memberships) {
            if (m.status == QLatin1String("accepted") && m.userID != me_ && m.role != QLatin1String("owner")
                && visible_.contains(m.listID))
                add(Kind::joined, m.userID, UUIDv7::dateOf(m.id), std::nullopt, m.listID, QString(), std::nullopt);
        }
        // With no user row, or an empty name, no comment can be a mention and those of others all
        // count as plain comments.
        const std::optional<UserRecord> user = Store::find<UserRecord>(me_, h);
        const QString name = user ? user->name : QString();
        QHash<QString, std::int64_t> comments;
        for (const CommentRecord& c : Store::fetchAll<CommentRecord>(h)) {
            if (!visible_.contains(c.listID))
                continue;
            // Counted before the author and the date are looked at, so the total includes the
            // user's own comments and those whose id has no time. Two own comments and one of
            // Bob's make 3, though only Bob's can give an item.
            ++comments[c.taskID];
            if (c.authorID == me_)
                continue;
            const bool mention = !name.isEmpty() && !Mention::inComment(c.text, {name}).empty();
            add(mention ? Kind::mentioned : Kind::commented, c.authorID, UUIDv7::dateOf(c.id), c.taskID, c.listID,
                c.text, c.createdVia);
        }
        // Not narrowed to visible_, so an invitation can show the title of a list that the user
        // does not see yet.
        QHash<QString, ListRecord> lists;
        for (const ListRecord& list : Store::fetchAll<ListRecord>(h))
            lists.insert(list.id, list);
        for (const MembershipRecord& m : memberships) {
            if (m.userID != me_ || m.status != QLatin1String("pending"))
                continue;
            const QString title = lists.contains(m.listID) ? lists[m.listID].title : QStringLiteral("a list");
            add(Kind::invited, m.invitedByID, UUIDv7::dateOf(m.id), std::nullopt, m.listID, title, std::nullopt);
            // add drops a row whose id has no time. Without this test the membership id would then
            // land on the item before it, or back() would be called on an empty vector.
            if (UUIDv7::dateOf(m.id))
                items_.back().membershipID = m.id;
        }
        for (const FolderMembershipRecord& m : Store::fetchAll<FolderMembershipRecord>(h)) {
            if (m.userID != me_ || m.status != QLatin1String("pending"))
                continue;
            const std::optional<SharedFolderRecord> folder = Store::find<SharedFolderRecord>(m.sharedFolderID, h);
            add(Kind::invited, m.invitedByID, UUIDv7::dateOf(m.id), std::nullopt, std::nullopt,
                folder ? folder->title : QStringLiteral("a folder"), std::nullopt);
            if (UUIDv7::dateOf(m.id))
                items_.back().membershipID = m.id;
        }
        for (ActivityItem& item : items_) {
            // A to-do that was deleted or skipped has no entry in titles or done: the title stays
            // unset and the flag false, while the comment total still counts the rows left behind.
            if (item.taskID) {
                if (titles.contains(*item.taskID))
                    item.taskTitle = titles[*item.taskID];
                item.taskDone = done.contains(*item.taskID);
                item.taskComments = comments.value(*item.taskID);
            }
            // For an invitation, text already holds the raw title or its fallback; other items
            // take the list's displayName().
            if (item.kind == Kind::invited)
                item.listTitle = item.text;
            else if (item.listID && lists.contains(*item.listID))
                item.listTitle = lists[*item.listID].displayName();
        }
    }

    void mark(sql::Handle& h)
    {
        const std::optional<SettingRecord> setting = Store::settingRow(me_, QStringLiteral("activity_read_at"), h);
        mark_ = activity::ActivityUnread::readMark(setting ? setting->value : QString());
        const std::vector<ListRecord> lists = Store::fetchAll<ListRecord>(h);
        for (const MembershipRecord& m : Store::fetchAll<MembershipRecord>(h)) {
            // The status is not tested, so a pending row sets a time too. insert replaces, so of
            // several dated rows for one list the last one read counts.
            if (const std::optional<QDateTime> at = UUIDv7::dateOf(m.id); at && m.userID == me_)
                joined_.insert(m.listID, *at);
        }
        for (const FolderMembershipRecord& m : Store::fetchAll<FolderMembershipRecord>(h)) {
            const std::optional<QDateTime> at = UUIDv7::dateOf(m.id);
            for (const ListRecord& list : lists) {
                // A folder's row gives the time only for lists without one so far. The user's own
                // list rows must therefore be read first, and of several rows for one folder the
                // first dated one counts.
                if (at && m.userID == me_ && list.sharedFolderID == m.sharedFolderID && !joined_.contains(list.id))
                    joined_.insert(list.id, *at);
            }
        }
        for (const ReadMarkerRecord& marker : Store::fetchAll<ReadMarkerRecord>(h)) {
            // The position is the time inside readThroughID. A marker whose id there has no time
            // is passed over and leaves one stored earlier in force.
            if (const std::optional<QDateTime> at = UUIDv7::dateOf(marker.readThroughID); at && marker.userID == me_)
                readThrough_.insert(marker.taskID, *at);
        }
    }

    // An item must be later than all the limits that exist for it; a missing limit passes. The
    // comparisons are strict: with a mark at 08:20:00, an item at 08:20:00.000 is read and one at
    // 08:20:00.250 is still after the mark.
    bool isUnread(const ActivityItem& item) const
    {
        const bool afterMark = !mark_ || item.at > *mark_;
        // Invitations are exempt because the user's pending row dates both the invitation and the
        // joined_ entry. The two times would be equal, and the invitation would count as read from
        // the start.
        const bool afterJoin = item.kind == Kind::invited || !item.listID || !joined_.contains(*item.listID)
            || item.at > joined_[*item.listID];
        const bool afterRead = !item.taskID || !readThrough_.contains(*item.taskID) || item.at > readThrough_[*item.taskID];
        return afterMark && afterJoin && afterRead;
    }

    QString me_;
    QSet<QString> visible_;
    std::vector<ActivityItem> items_;
    std::optional<QDateTime> mark_;
    QHash<QString, QDateTime> joined_;
    QHash<QString, QDateTime> readThrough_;
};

// An account made at random from a seed: lists seen through own rows, a
// folder, a folder with a row of its own, a hidden list and invitations;
// to-dos and comments by the user, by others and by nobody, stamps of every
// form, ids without a time; read marks of the user and of others.
struct Shape {
    const char* name;
    unsigned seed;
    int tasks;
    int comments;
    // Of the to-dos and comments, how many in a hundred others made.
    int others;
    // How many distinct minutes the ids and stamps fall on: few make runs
    // of one person's changes (the feed's events) and equal times.
    int minutes;
    // How many to-dos are deleted afterwards, their comments left.
    int deleted;
    const char* readMark;
    // False makes fill save the user's row without a name. Shapes that leave it out get true.
    bool named = true;
};

// Shares its name with activity::ActivityGathering but lives in another namespace; the test
// reaches that class only through the free functions in activity.
class ActivityGathering : public ActivityFixture {
protected:
    // Seeded at the start of fill. Each draw moves it on, so adding or reordering one changes the
    // rest of the account for the same seed.
    std::mt19937 random_;

    // Gives 0 to n - 1; n must be above zero. The remainder is the same with each standard
    // library, which std::uniform_int_distribution does not promise.
    int pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
    bool chance(int percent) { return pick(100) < percent; }

    // With others at 60, about 20 draws in a hundred fall to each of the three people and 40 to
    // the user.
    QString someone(int others)
    {
        static const QStringList people{kBob, kCat, kAgent};
        return chance(others) ? people[pick(3)] : kMe;
    }

    // A whole minute plus 0, 250 or 500 milliseconds. A shape with 12 minutes has only 36 distinct
    // instants, so its 120 to-dos and 240 comments must share many of them.
    QDateTime when(const Shape& shape) { return minutes(-pick(shape.minutes)).addMSecs(pick(3) * 250); }

    QString idOf(const Shape& shape, const char* kind, int serial)
    {
        // About three ids in a hundred hold no time. Such a row gives no item dated by its id, yet
        // a comment of this kind still counts in its to-do's total.
        if (chance(3))
            return QStringLiteral("%1-no-time-%2").arg(QString::fromLatin1(kind)).arg(serial);
        return idAt(when(shape), serial);
    }

    std::optional<QString> stampOf(const Shape& shape)
    {
        const QDateTime at = when(shape);
        switch (pick(6)) {
        case 0: return std::nullopt;
        case 1: return QStringLiteral("yesterday");
        // Qt::ISODate drops the milliseconds, so a stamp drawn at 08:20:00.250 falls back to
        // 08:20:00 and can tie with another.
        case 2: return at.toString(Qt::ISODate);
        // The same instant written two hours ahead: 08:20:00.250Z becomes 10:20:00.250+02:00.
        // Comparing stamps as text would put it in the wrong place.
        case 3: return at.toOffsetFromUtc(7200).toString(Qt::ISODateWithMs);
        case 4: return at.toString(Qt::ISODate) + QStringLiteral("\u00a0");
        default: return stamp(at);
        }
    }

    std::optional<QString> maybe(const QString& id) { return chance(85) ? std::optional(id) : std::nullopt; }

    void fill(const Shape& shape)
    {
        random_.seed(shape.seed);
        if (!shape.named)
            store->write([&](sql::Handle& h) { Store::saveRow(UserRecord(kMe, 2, std::nullopt, QString(), QString()), h); });
        const std::vector<const char*> places{"l-inbox", "l-shared", "l-folder", "l-own-row", "l-hidden", "l-invited"};
        QStringList taskIDs;
        store->write([&](sql::Handle& h) {
            for (int i = 0; i < shape.tasks; ++i) {
                // C++ leaves open the order in which the arguments of one call make their draws,
                // so a seed stands for the same account only under the same compiler.
                TaskRecord t = task(idOf(shape, "t", 1000 + i), places[static_cast<std::size_t>(pick(6))], "Errand",
                    someone(shape.others));
                t.title = QStringLiteral("Errand %1").arg(i);
                t.createdByID = maybe(*t.createdByID);
                t.createdVia = chance(30) ? std::optional(QStringLiteral("mcp")) : std::nullopt;
                t.completed = chance(40);
                t.completedByID = maybe(someone(shape.others));
                t.completedAt = stampOf(shape);
                t.assigneeID = maybe(chance(60) ? kMe : kCat);
                t.assignedByID = maybe(someone(shape.others));
                t.assignedAt = stampOf(shape);
                RowCoding::insert(h, t);
                taskIDs.append(t.id);
                if (chance(25)) {
                    // About one marker in five is Bob's and must not make anything read for the
                    // user.
                    ReadMarkerRecord marker = makeReadMarker(QStringLiteral("rm-random-%1").arg(i), t.id,
                        chance(80) ? kMe : kBob, idOf(shape, "rt", 1000 + i));
                    RowCoding::insert(h, marker);
                }
            }
            for (int i = 0; i < shape.comments; ++i) {
                // About one comment in twenty names a to-do that does not exist. The list is drawn
                // apart from the to-do's own, so the two can differ in whether they are visible.
                const QString taskID = chance(95) ? taskIDs[pick(static_cast<int>(taskIDs.size()))] : QStringLiteral("t-missing");
                CommentRecord c = comment(idOf(shape, "c", 100000 + i), taskID, places[static_cast<std::size_t>(pick(6))],
                    someone(shape.others), chance(20) ? "@Mia, look" : "Fine", std::nullopt);
                RowCoding::insert(h, c);
            }
            // Pending rows of the user become invitations and accepted rows of others joinings,
            // unless they are the owner's. The draws may give one person several rows in one list.
            for (int i = 0; i < 12; ++i) {
                RowCoding::insert(h, MembershipRecord(idOf(shape, "m", 200000 + i), 1, someone(shape.others),
                    QString::fromLatin1(places[static_cast<std::size_t>(pick(6))]), chance(20) ? QStringLiteral("owner") : QStringLiteral("editor"),
                    false, chance(70) ? QStringLiteral("accepted") : QStringLiteral("pending"), maybe(kBob), QStringLiteral("a")));
            }
        });
        // The same id can be picked twice, so deleted is an upper bound.
        for (int i = 0; i < shape.deleted; ++i)
            deleteRowsWhere(*store, QStringLiteral("tasks"), QStringLiteral("id"), taskIDs[pick(static_cast<int>(taskIDs.size()))]);
        setReadMark(QString::fromLatin1(shape.readMark));
    }

    static ReadMarkerRecord makeReadMarker(const QString& id, const QString& taskID, const QString& user, const QString& through)
    {
        ReadMarkerRecord marker;
        marker.id = id;
        marker.revision = 1;
        marker.userID = user;
        marker.taskID = taskID;
        marker.readThroughID = through;
        return marker;
    }
};

TEST_F(ActivityGathering, FeedCountAndGlanceAreThoseOfTheWholeComputation)
{
    const std::vector<Shape> shapes{
        {"fresh account, nothing read", 1, 60, 120, 60, 300, 0, ""},
        {"read through the middle", 2, 80, 160, 70, 200, 0, "2024-03-09T08:20:00Z"},
        {"runs of changes at equal times", 3, 120, 240, 80, 12, 0, ""},
        {"to-dos deleted under their comments", 4, 80, 200, 70, 150, 30, "2024-03-09T07:00:00Z"},
        {"mostly the user's own changes", 5, 100, 200, 10, 300, 5, ""},
        {"no own name: no mentions", 6, 60, 150, 90, 100, 0, "", false},
        {"more than the count's window", 7, 500, 700, 90, 2000, 20, "2024-03-08T12:00:00Z"},
    };
    const QDateTime now = minutes(0);
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        fill(shape);
        // Always taken over the count's own window, so it is worked out once per shape and holds
        // for the glance at each limit, even at 0, where newest is empty.
        const std::int64_t unread = FullActivity(*store, activity::unreadCountWindow).unread();
        EXPECT_EQ(activity::unreadActivityCount(*store), unread);
        // 499 to 501 step across 500. 5000 lies far above the 2200 items that the largest shape's
        // rows can give at most: three for each of 500 to-dos and one for each of 700 comments.
        for (const std::int64_t limit : {0, 1, 7, 50, 499, 500, 501, 5000}) {
            SCOPED_TRACE(limit);
            const std::vector<ActivityItem> full = FullActivity(*store, limit).items();
            const std::vector<ActivityItem> items = activity::activity(*store, limit);
            // Equality covers each field, but PrintTo writes only some, so two items can print
            // alike and still differ, for example in actorID or via.
            ASSERT_EQ(items, full);
            const ActivityGlance glance = activity::glance(*store, limit);
            EXPECT_EQ(glance.unread, unread);
            EXPECT_EQ(glance.newest, full);
            // QDateTime compares by instant, so equal items may hold their times in different
            // zones. Building the feed from both shows whether that makes a difference.
            EXPECT_EQ(ActivityFeed::build(items, now, QTimeZone::utc()), ActivityFeed::build(full, now, QTimeZone::utc()));
        }
        // gtest calls SetUp once per test, not once per round of this loop, so it is called by
        // hand. Marker ids such as rm-random-0 can recur in the next shape and must not meet rows
        // of this one.
        startOver();
        ActivityFixture::SetUp();
    }
}

} // namespace
} // namespace tf::testing
