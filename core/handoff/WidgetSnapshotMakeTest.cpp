/*
 * Fills a store through the fixture, runs WidgetSnapshot::make on it and checks which to-dos,
 * lists and counts come out. Due days are written as offsets, day(0) being kToday, which is also
 * the day the fixture's clock reads until a test advances it. The day asked for and the clock are
 * therefore separate inputs, and the tests vary them separately. Larger sets are inserted in one
 * write, with positions padded with zeros so that their text order equals their number order.
 */
#include "core/handoff/WidgetSnapshot.h"

#include "core/themes/Theme.h"
#include "testing/handoff/WidgetStoreFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tf {
namespace {

using testing::qs;

QStringList idsOf(const std::vector<WidgetSnapshot::Item>& items)
{
    QStringList out;
    for (const auto& item : items)
        out << item.id;
    return out;
}

class WidgetSnapshotMakeTest : public testing::WidgetStoreFixture {
protected:
    // The defaults match what the main program publishes for the current day; tests pass a limit
    // or a day only when that is what they examine.
    WidgetSnapshot build(std::int64_t limit = WidgetSnapshot::itemLimit, const QString& today = qs(kToday))
    {
        return WidgetSnapshot::make(*store, today, limit, clock);
    }
};

TEST_F(WidgetSnapshotMakeTest, OverdueAndTodayCountUnderTodayAndTheWeekEndsOnTheSeventhDay)
{
    addList(qs("L1"), qs("Work"), qs("a1"));
    addTask(qs("yesterday"), qs("L1"), {.due = day(-1)});
    addTask(qs("today"), qs("L1"), {.due = day(0)});
    addTask(qs("week"), qs("L1"), {.due = day(7)});
    // One day past the horizon, so it must be missing from the items and from the per-day counts.
    addTask(qs("later"), qs("L1"), {.due = day(8)});
    addTask(qs("undated"), qs("L1"));

    const WidgetSnapshot snap = build();
    EXPECT_EQ(snap.date, qs(kToday));
    EXPECT_EQ(idsOf(snap.items), (QStringList{qs("yesterday"), qs("today"), qs("week")}));
    EXPECT_TRUE(snap.items[0].overdue);
    EXPECT_FALSE(snap.items[1].overdue);
    EXPECT_EQ(snap.items[0].list, qs("Work"));
    // Yesterday's and today's to-dos make 2; the one due in a week is listed but counts under its
    // own day.
    EXPECT_EQ(snap.count, 2);
    EXPECT_EQ(snap.due, (std::map<QString, std::int64_t>{{day(0), 2}, {day(7), 1}}));
}

TEST_F(WidgetSnapshotMakeTest, TheHorizonFollowsTheClockNotTheDayAsked)
{
    addList(qs("L1"), qs("Work"), qs("a1"));
    addTask(qs("week"), qs("L1"), {.due = day(7)});
    addTask(qs("later"), qs("L1"), {.due = day(8)});

    // Asked for tomorrow while the clock still reads today.
    const WidgetSnapshot snap = build(WidgetSnapshot::itemLimit, day(1));
    // The horizon stays at day(7). Had it been reckoned from the day asked, day(1), it would reach
    // day(8) and let "later" in.
    EXPECT_EQ(idsOf(snap.items), QStringList{qs("week")});
    EXPECT_EQ(snap.date, day(1));

    // Only the clock moves: the second build asks for kToday again, yet the horizon is now day(8),
    // so "later" appears.
    clock.advance(std::chrono::hours(24));
    EXPECT_EQ(idsOf(build().items), (QStringList{qs("week"), qs("later")}));
}

TEST_F(WidgetSnapshotMakeTest, TheLimitCutsTheItemsButNoCount)
{
    addList(qs("L1"), qs("Work"), qs("a1"));
    store->write([&](sql::Handle& h) {
        for (int i = 0; i < 75; ++i) {
            TaskRecord task = testing::makeTask(qs("t%1").arg(i, 2, 10, QLatin1Char('0')), qs("L1"));
            // The remainder runs 0, 1, 2, so the days cycle through yesterday, today and tomorrow,
            // 25 to-dos each.
            task.dueDate = day(i % 3 - 1);
            task.position = qs("p%1").arg(i, 2, 10, QLatin1Char('0'));
            RowCoding::insert(h, task);
        }
    });
    const WidgetSnapshot snap = build(60);
    ASSERT_EQ(snap.items.size(), 60u);
    // Sorted by day: the 25 overdue, the 25 of today, then 10 of tomorrow.
    EXPECT_EQ(snap.items[0].due, day(-1));
    // Index 59 is the tenth to-do of tomorrow, after 25 overdue ones and 25 of today. The other 15
    // of tomorrow are cut from the items but still counted below.
    EXPECT_EQ(snap.items[59].due, day(1));
    EXPECT_EQ(snap.count, 50);
    EXPECT_EQ(snap.due, (std::map<QString, std::int64_t>{{day(0), 50}, {day(1), 25}}));

    // Zero is a valid limit: it empties the items and leaves the counts and the list excerpts as
    // they were. Only a negative limit throws.
    const WidgetSnapshot none = build(0);
    EXPECT_TRUE(none.items.empty());
    EXPECT_EQ(none.count, 50);
    EXPECT_EQ(none.due, snap.due);
    EXPECT_EQ(none.lists, snap.lists);
    EXPECT_THROW(build(-1), std::invalid_argument);
}

TEST_F(WidgetSnapshotMakeTest, OneDaySortsStarredFirstThenByPosition)
{
    addList(qs("L1"), qs("Work"), qs("a1"));
    addTask(qs("plain-a"), qs("L1"), {.due = day(1), .position = qs("a1")});
    addTask(qs("star-c"), qs("L1"), {.due = day(1), .starred = true, .position = qs("c1")});
    addTask(qs("star-b"), qs("L1"), {.due = day(1), .starred = true, .position = qs("b1")});
    addTask(qs("early"), qs("L1"), {.due = day(0), .position = qs("z1")});
    // "early" has the last position but the earliest day, so the day outranks position. "plain-a"
    // has the lowest position of its day and still follows both starred to-dos.
    EXPECT_EQ(idsOf(build().items), (QStringList{qs("early"), qs("star-b"), qs("star-c"), qs("plain-a")}));
}

TEST_F(WidgetSnapshotMakeTest, ListExcerptsTakeTheFirstTwelveAndCountAllOpenToDos)
{
    // Its position sorts after the other two lists, so only the inbox flag can bring it to the
    // front, and its stored title must give way to "Inbox".
    addList(qs("L-in"), qs("Inbox list"), qs("b1"), true);
    addList(qs("L-big"), qs("🧹 Chores"), qs("a1"));
    addList(qs("L-none"), qs("Empty"), qs("a2"));
    store->write([&](sql::Handle& h) {
        for (int i = 0; i < 30; ++i) {
            TaskRecord task = testing::makeTask(qs("big%1").arg(i, 2, 10, QLatin1Char('0')), qs("L-big"));
            // Positions run against the ids: big29 gets p00 and big00 gets p29. An excerpt taken
            // in order of id or insertion would start with big00 and fail.
            task.position = qs("p%1").arg(29 - i, 2, 10, QLatin1Char('0'));
            RowCoding::insert(h, task);
        }
    });
    addTask(qs("done"), qs("L-none"), {.completed = true});
    addTask(qs("page"), qs("L-none"), {.kind = qs("page")});
    addTask(qs("link"), qs("L-none"), {.kind = qs("link")});
    addTask(qs("file"), qs("L-none"), {.kind = qs("file")});
    addTask(qs("odd"), qs("L-none"), {.due = day(2), .kind = qs("gizmo")});
    // A task without a kind counts as a to-do in both places, the inbox excerpt and the dated
    // items.
    addTask(qs("bare"), qs("L-in"), {.due = day(-3), .kind = std::nullopt});

    const WidgetSnapshot snap = build();
    ASSERT_TRUE(snap.lists);
    ASSERT_EQ(snap.lists->size(), 3u);
    const auto& inbox = snap.lists->at(0);
    EXPECT_EQ(inbox.id, qs("L-in"));
    EXPECT_EQ(inbox.title, qs("Inbox"));
    EXPECT_FALSE(inbox.emoji);
    EXPECT_EQ(idsOf(inbox.items), QStringList{qs("bare")});
    EXPECT_TRUE(inbox.items[0].overdue);
    EXPECT_EQ(inbox.items[0].list, qs("Inbox"));

    const auto& big = snap.lists->at(1);
    EXPECT_EQ(big.title, qs("Chores"));
    EXPECT_EQ(big.emoji, qs("🧹"));
    EXPECT_EQ(big.count, 30);
    ASSERT_EQ(big.items.size(), 12u);
    EXPECT_EQ(big.items[0].id, qs("big29"));
    // The excerpt's own title loses the emoji, while its items carry the full list title.
    EXPECT_EQ(big.items[0].list, qs("🧹 Chores"));

    // A kind word we do not know is in the week's items, not in its list.
    const auto& none = snap.lists->at(2);
    EXPECT_TRUE(none.items.empty());
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(idsOf(snap.items), (QStringList{qs("bare"), qs("odd")}));
    EXPECT_EQ(snap.items[0].list, qs("Inbox"));
}

TEST_F(WidgetSnapshotMakeTest, ListsTheUserLeftAreLeftOutEverywhere)
{
    addList(qs("L1"), qs("Work"), qs("a1"));
    addList(qs("L-left"), qs("Old team"), qs("a2"), false, false);
    addTask(qs("mine"), qs("L1"), {.due = day(0)});
    addTask(qs("theirs"), qs("L-left"), {.due = day(0)});

    const WidgetSnapshot snap = build();
    // The left list is not among the store's lists, so its name is unknown to make and its to-do
    // is dropped before the counting, not merely hidden from the items.
    EXPECT_EQ(idsOf(snap.items), QStringList{qs("mine")});
    EXPECT_EQ(snap.count, 1);
    EXPECT_EQ(snap.due, (std::map<QString, std::int64_t>{{day(0), 1}}));
    ASSERT_EQ(snap.lists->size(), 1u);
    EXPECT_EQ(snap.lists->at(0).id, qs("L1"));
}

TEST_F(WidgetSnapshotMakeTest, AtMostAHundredListsInboxFirst)
{
    store->write([&](sql::Handle& h) {
        for (int i = 0; i < 120; ++i) {
            const QString id = qs("L%1").arg(i, 3, 10, QLatin1Char('0'));
            ListRecord list = testing::makeList(id);
            list.position = qs("p%1").arg(i, 3, 10, QLatin1Char('0'));
            // The inbox is the 111th list by position, well past the limit of 100, so cutting
            // before moving it to the front would lose it.
            list.isInbox = i == 110;
            RowCoding::insert(h, list);
            RowCoding::insert(h, testing::makeMembership(qs("m-") + id, testing::kMe, id));
        }
    });
    const WidgetSnapshot snap = build();
    ASSERT_EQ(snap.lists->size(), 100u);
    EXPECT_EQ(snap.lists->front().id, qs("L110"));
    EXPECT_EQ(snap.lists->at(1).id, qs("L000"));
    // The inbox takes one of the hundred places, which leaves 99 for L000 to L098.
    EXPECT_EQ(snap.lists->back().id, qs("L098"));
}

TEST_F(WidgetSnapshotMakeTest, TheLookIsAlwaysWrittenAndNoUserGivesAnEmptyBuild)
{
    const WidgetSnapshot snap = build();
    EXPECT_EQ(snap.theme, Theme::named(std::nullopt).name);
    EXPECT_EQ(snap.appearance, qs("system"));
    EXPECT_EQ(snap.font, qs("theme"));
    EXPECT_TRUE(snap.lists);
    EXPECT_TRUE(snap.due);

    addList(qs("L1"), qs("Work"), qs("a1"));
    addTask(qs("t"), qs("L1"), {.due = day(0)});
    // Without a user the store yields no lists, so the dated to-do has no known list and is
    // dropped. The optional fields are still present, only empty.
    store->setMeta(qs("user_id"), std::nullopt);
    const WidgetSnapshot nobody = build();
    EXPECT_TRUE(nobody.items.empty());
    EXPECT_EQ(nobody.count, 0);
    EXPECT_TRUE(nobody.lists->empty());
    EXPECT_TRUE(nobody.due->empty());
}

} // namespace
} // namespace tf
