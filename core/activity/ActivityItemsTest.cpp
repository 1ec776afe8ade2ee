/*
 * Runs the activity feed, its unread count and the combined glance against a store filled by the
 * fixture, whose rows give eighteen items, thirteen of them unread. The first test pins that list
 * row by row; later ones lean on its size, order and flags, so a fixture row that adds an item
 * shifts their numbers too. Other tests add rows newer than the fixture's, take away what the feed
 * depends on or drop its tables, and check how the three entry points respond. Fixture times are
 * minutes relative to 10:00 UTC, so minutes(-30) is 09:30.
 */
#include "core/activity/ActivityItems.h"

#include "testing/activity/ActivityFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace tf::testing {
namespace {

using Kind = ActivityItem::Kind;

// Reduces the feed to its flags, so a test that changes only the read mark can compare one vector
// instead of whole items.
class ActivityItems : public ActivityFixture {
protected:
    std::vector<bool> unreadFlags()
    {
        std::vector<bool> flags;
        // A limit of 100 is above the eighteen fixture items, so nothing is cut off and flag i
        // belongs to row i of the first test's table.
        for (const ActivityItem& item : activity::activity(*store, 100))
            flags.push_back(item.unread);
        return flags;
    }
};

// One row of the expected feed, in the order the fields are compared below. The last two have
// defaults, so a row names them only when its to-do is done or has comments.
struct Expected {
    Kind kind;
    std::optional<QString> actor;
    QDateTime at;
    std::optional<QString> taskID;
    std::optional<QString> listID;
    QString text;
    std::optional<QString> via;
    std::optional<QString> taskTitle;
    std::optional<QString> listTitle;
    bool unread;
    bool done = false;
    std::int64_t comments = 0;
};

// Compares position by position, so a wrong order shows up as well as a wrong field. The row
// numbers here are the ones the later tests count on.
TEST_F(ActivityItems, EverySourceNewestFirstWithTitlesCountsAndUnreadFlags)
{
    const auto l = [](const char* id) { return std::optional(QString::fromLatin1(id)); };
    const auto t = [](const QString& id) { return std::optional(id); };
    const std::optional<QString> none;
    // Not here: my own to-dos and comments, Bob's assignment of Cat, my
    // assignment of myself, the owner's and a pending membership, rows in
    // the hidden list, ids without a time and the unreadable completion.
    const std::vector<Expected> expected{
        {Kind::invited, kBob, minutes(-2), none, l("l-invited"), "Book club", none, none, l("Book club"), true},
        {Kind::mentioned, kCat, minutes(-4), t(tMine), l("l-shared"), "@mia can you bring cake?", none,
            l("Plan party"), l("Groceries"), true, false, 3},
        // At the read-through point's time, though its id sorts after it.
        {Kind::commented, kBob, minutes(-5), t(tMine), l("l-shared"), "Looks good", l("mcp"), l("Plan party"),
            l("Groceries"), false, false, 3},
        {Kind::commented, kCat, minutes(-6), l("t-missing"), l("l-shared"), "Gone", none, none, l("Groceries"), true,
            false, 1},
        {Kind::assigned, kBob, minutes(-10), t(tAssigned), l("l-shared"), "Pay rent", none, l("Pay rent"),
            l("Groceries"), true},
        // Before my own membership row of its list, after the folder's.
        {Kind::created, kBob, minutes(-12), t(tOwnRow), l("l-own-row"), "Mow lawn", none, l("Mow lawn"), l("Chores"),
            false},
        {Kind::created, kBob, minutes(-15), t(tFolder), l("l-folder"), "Book flights", none, l("Book flights"),
            l("Trips"), true},
        {Kind::completed, kCat, minutes(-20).addMSecs(500), t(tDone), l("l-shared"), "Bake bread", none,
            l("Bake bread"), l("Groceries"), true, true},
        {Kind::created, kAgent, minutes(-25), t(tInbox), l("l-inbox"), "Sort mail", l("agent-app"), l("Sort mail"),
            l("Inbox"), true},
        {Kind::created, kBob, minutes(-30), t(tBob), l("l-shared"), "Buy milk", l("mcp"), l("Buy milk"),
            l("Groceries"), true},
        {Kind::invited, none, minutes(-35), none, l("l-gone"), "a list", none, none, l("a list"), true},
        {Kind::invited, kCat, minutes(-45), none, none, "Club", none, none, l("Club"), true},
        {Kind::joined, kCat, minutes(-50), none, l("l-shared"), "", none, none, l("Groceries"), true},
        {Kind::invited, none, minutes(-55), none, none, "a folder", none, none, l("a folder"), true},
        {Kind::created, kBob, minutes(-60), t(tAssigned), l("l-shared"), "Pay rent", none, l("Pay rent"),
            l("Groceries"), true},
        // As I joined the folder: an equal time is read.
        {Kind::created, kBob, minutes(-90), t(tFolderOld), l("l-folder"), "Pack bags", none, l("Pack bags"),
            l("Trips"), false},
        // Before I joined the list: never unread.
        {Kind::commented, kBob, minutes(-120), t(tOld), l("l-shared"), "Still needed?", none, l("Old errand"),
            l("Groceries"), false, false, 1},
        {Kind::created, kBob, minutes(-150), t(tOld), l("l-shared"), "Old errand", none, l("Old errand"),
            l("Groceries"), false, false, 1},
    };

    const std::vector<ActivityItem> items = activity::activity(*store, 50);
    // Stops the test on a different size; the loop would otherwise index past the end of the
    // expected rows.
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ActivityItem& item = items[i];
        const Expected& e = expected[i];
        // Every failure below names the row and its kind, since the checks themselves carry no
        // index.
        SCOPED_TRACE(::testing::Message() << i << " " << ActivityItem::rawValue(e.kind).toStdString());
        EXPECT_EQ(item.kind, e.kind);
        EXPECT_EQ(item.actorID, e.actor);
        EXPECT_EQ(item.at, e.at);
        EXPECT_EQ(item.taskID, e.taskID);
        EXPECT_EQ(item.listID, e.listID);
        EXPECT_EQ(item.text, e.text);
        EXPECT_EQ(item.via, e.via);
        EXPECT_EQ(item.taskTitle, e.taskTitle);
        EXPECT_EQ(item.listTitle, e.listTitle);
        EXPECT_EQ(item.unread, e.unread);
        EXPECT_EQ(item.taskDone, e.done);
        EXPECT_EQ(item.taskComments, e.comments);
        // Holds in both directions: an invitation must carry its membership's id, and an item of
        // another kind must not.
        EXPECT_EQ(item.membershipID.has_value(), e.kind == Kind::invited);
    }
    EXPECT_EQ(items[0].membershipID, idAt(-2));
    // An id joins kind, to-do and Unix seconds with one decimal: 09:30:00 ends in 600.0 here, and
    // the completion half a second after 09:40 ends in 200.5 below.
    EXPECT_EQ(items[9].id(), QStringLiteral("created:") + tBob + QStringLiteral(":1709976600.0"));
    EXPECT_EQ(items[7].id(), QStringLiteral("completed:") + tDone + QStringLiteral(":1709977200.5"));
    // A folder invitation has neither to-do nor list, so the middle part of its id is empty. Its
    // time alone tells it from another one.
    EXPECT_EQ(items[13].id(), QStringLiteral("invited::1709975100.0"));
    // Eighteen items less the five read ones, rows 2, 5, 15, 16 and 17.
    EXPECT_EQ(activity::unreadActivityCount(*store), 13);
}

// Shows which texts count as a read mark, and that an item at the mark's very time is read.
TEST_F(ActivityItems, TheReadMarkInWholeSecondsAndEqualTimesRead)
{
    // Taken before a mark is set, so only joins and read-through points decide these flags.
    const std::vector<bool> withoutMark = unreadFlags();
    ASSERT_EQ(withoutMark.size(), 18u);
    std::vector<bool> afterHalfPastNine = withoutMark;
    // Row 9 was created at 09:30, the time of the mark, and rows from there on are as old or
    // older.
    for (std::size_t i = 9; i < afterHalfPastNine.size(); ++i)
        afterHalfPastNine[i] = false; // the creation at 9:30 and everything before it

    struct Case {
        const char* mark;
        std::vector<bool> unread;
    };
    // The second text is the first instant in another offset, 10:30 at +01:00 being 09:30 UTC. One
    // without any offset is unreadable. The last mark is later than the newest item, at 09:58, so
    // nothing stays unread.
    const std::vector<Case> cases{
        {"2024-03-09T09:30:00Z", afterHalfPastNine},
        {"2024-03-09T10:30:00+01:00", afterHalfPastNine},
        // A mark with fractions is no mark at all: none of our writers writes one.
        {"2024-03-09T09:30:00.000Z", withoutMark},
        {"half past nine", withoutMark},
        {"2024-03-09T09:30:00", withoutMark},
        {"2024-03-09T10:00:00Z", std::vector<bool>(18, false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mark);
        // Each case replaces the mark before it, so an unreadable text must bring back the flags
        // of no mark even after a readable one.
        setReadMark(QString::fromLatin1(c.mark));
        EXPECT_EQ(unreadFlags(), c.unread);
    }
}

TEST_F(ActivityItems, EqualTimesKeepTheGatheringOrderAndMayShareAnID)
{
    // Later than every fixture item, so a limit of 6 returns just the six rows added here.
    const QDateTime at = minutes(5);
    // The second argument of idAt keeps ids of one instant distinct, while the time read from them
    // stays equal.
    put(task(idAt(at), "l-shared", "Same instant", kBob));
    membership(idAt(at, 1), QStringLiteral("u-dan"), "l-folder", "accepted");
    put(comment(idAt(at, 2), tBob, "l-shared", kCat, "Same instant too"));
    membership(idAt(at, 3), kMe, "l-unknown", "pending");
    folderMembership(idAt(at, 4), "sf-a", "pending");
    folderMembership(idAt(at, 5), "sf-b", "pending");

    const std::vector<ActivityItem> items = activity::activity(*store, 6);
    ASSERT_EQ(items.size(), 6u);
    // The join comes before the comment and the list invitation after it, although both are list
    // memberships: the status decides where an item is gathered.
    const std::vector<Kind> kinds{Kind::created, Kind::joined, Kind::commented, Kind::invited, Kind::invited,
        Kind::invited};
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(items[i].kind, kinds[i]) << i;
        EXPECT_EQ(items[i].at, at) << i;
    }
    EXPECT_EQ(items[3].listID, QStringLiteral("l-unknown"));
    // The membership id is what still tells the two folder invitations apart.
    EXPECT_EQ(items[4].membershipID, idAt(at, 4));
    EXPECT_EQ(items[5].membershipID, idAt(at, 5));
    // Two folder invitations of one instant: both listed, under one id.
    EXPECT_EQ(items[4].id(), items[5].id());
}

// A smaller limit must give a prefix of the full feed, and the count must not depend on any limit.
TEST_F(ActivityItems, LimitsAndTheCount)
{
    const std::vector<ActivityItem> all = activity::activity(*store, 1000);
    EXPECT_EQ(all.size(), 18u);
    EXPECT_TRUE(activity::activity(*store, 0).empty());
    const std::vector<ActivityItem> three = activity::activity(*store, 3);
    EXPECT_EQ(three, std::vector<ActivityItem>(all.begin(), all.begin() + 3));
    EXPECT_EQ(activity::unreadActivityCount(*store), 13);
}

TEST_F(ActivityItems, TheCountLooksAtTheNewestFiveHundredOnly)
{
    // 600 items one second apart, all newer than the fixture's, so they fill the count's window of
    // 500 by themselves.
    store->write([&](sql::Handle& h) {
        for (int i = 1; i <= 600; ++i)
            RowCoding::insert(h, task(idAt(minutes(1).addSecs(i)), "l-shared", "Busy", kBob));
    });
    // The feed has no window of its own: 600 new items and the 18 of the fixture all come back,
    // while the count stops at 500.
    EXPECT_EQ(activity::activity(*store, 1000).size(), 618u);
    EXPECT_EQ(activity::unreadActivityCount(*store), 500);
}

// The bell's one read must be both reads at once, for limits below and
// above the count's window.
TEST_F(ActivityItems, TheGlanceIsTheCountAndTheFeedOfOneRead)
{
    // Compares one glance with the two separate reads; nothing writes in between, so the results
    // must be equal.
    const auto same = [&](std::int64_t limit) {
        const ActivityGlance glance = activity::glance(*store, limit);
        EXPECT_EQ(glance.unread, activity::unreadActivityCount(*store)) << limit;
        EXPECT_EQ(glance.newest, activity::activity(*store, limit)) << limit;
    };
    for (const std::int64_t limit : {0, 3, 50})
        same(limit);
    store->write([&](sql::Handle& h) {
        for (int i = 1; i <= 600; ++i)
            RowCoding::insert(h, task(idAt(minutes(1).addSecs(i)), "l-shared", "Busy", kBob));
    });
    // 1000 is above the count's window of 500, so the feed must reach beyond it without the count
    // growing.
    for (const std::int64_t limit : {50, 1000})
        same(limit);
    EXPECT_EQ(activity::glance(*store, 1000).newest.size(), 618u);
    EXPECT_EQ(activity::glance(*store, 1000).unread, 500);
}

// All three entry points must give an empty result here, not an error.
TEST_F(ActivityItems, WithoutAUserIDNothing)
{
    signOut();
    EXPECT_TRUE(activity::activity(*store, 50).empty());
    EXPECT_EQ(activity::unreadActivityCount(*store), 0);
    EXPECT_EQ(activity::glance(*store, 50).unread, 0);
    EXPECT_TRUE(activity::glance(*store, 50).newest.empty());
}

TEST_F(ActivityItems, WithoutAnOwnNameNoCommentIsAMention)
{
    // The cases run on one store and add up. The first changes only another user, so the mention
    // must survive; the second blanks the user's own record and the third deletes it.
    const std::vector<std::function<void()>> cases{
        [&] { put(UserRecord(QStringLiteral("u-other"), 1, std::nullopt, QString(), QString())); },
        [&] { store->write([&](sql::Handle& h) { Store::saveRow(UserRecord(kMe, 2, std::nullopt, QString(), QString()), h); }); },
        [&] { deleteRowsWhere(*store, QStringLiteral("users"), QStringLiteral("id"), kMe); },
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        cases[i]();
        const std::vector<ActivityItem> items = activity::activity(*store, 2);
        ASSERT_EQ(items.size(), 2u);
        // Item 1 is the comment with "@mia". Without an own name to look for, it stays in the feed
        // as a plain comment.
        EXPECT_EQ(items[1].kind, i == 0 ? Kind::mentioned : Kind::commented) << i;
    }
}

// Each entry point must pass the database's error on, so a caller can't mistake a failed read for
// an empty feed.
TEST_F(ActivityItems, AFailedReadThrowsAndReturnsNothing)
{
    for (const char* table : {"read_markers", "comments"}) {
        SCOPED_TRACE(table);
        store->write([&](sql::Handle& h) { h.execute(QStringLiteral("DROP TABLE %1").arg(QString::fromLatin1(table))); });
        EXPECT_THROW(activity::activity(*store, 50), sql::SqlError);
        EXPECT_THROW(activity::unreadActivityCount(*store), sql::SqlError);
        EXPECT_THROW(activity::glance(*store, 50), sql::SqlError);
    }
}

TEST_F(ActivityItems, ANegativeLimitIsTheCallersError)
{
    // This style runs the death test in a freshly started process instead of a bare fork, which
    // matters once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Expects death only in debug builds; with NDEBUG the macro just runs the call.
    EXPECT_DEBUG_DEATH(activity::activity(*store, -1), "negative limit");
}

} // namespace
} // namespace tf::testing
