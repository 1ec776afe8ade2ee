/*
 * Checks which to-dos the smart lists return and in what order, how they are counted for the
 * sidebar and the badge, and the plain rules behind them. The tests on the fixture read its ready
 * rows and change them only through settings, meta values or direct SQL, so their expected ids and
 * counts hang on those rows and on kToday. One test builds its own database on disk, to read many
 * lists at once. The tests of rules call functions that need no database.
 */
#include "core/store/DayKey.h"
#include "testing/store/StoreReadFixture.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QSet>
#include <QTemporaryDir>

#include <vector>

namespace tf::testing {
namespace {

using SmartList = Store::SmartList;
using Shown = std::vector<std::pair<SmartList, std::int64_t>>;

class StoreSmartLists : public StoreReadFixture {};

TEST_F(StoreSmartLists, ContentAndOrder)
{
    struct Case {
        SmartList list;
        QStringList expected;
    };
    const std::vector<Case> cases{
        // by list order: the sidebar's lists first, then position and id
        {SmartList::Assigned, {"t05", "t11"}},
        {SmartList::Starred, {"t02", "t06", "t11"}},
        // by position, then id, whatever the list; overdue included
        {SmartList::Today, {"t01", "t05", "t11"}},
        {SmartList::Tomorrow, {"t04", "t12"}},
        // only the user's own agents
        {SmartList::Agents, {"t07"}},
        {SmartList::All, {"t04", "t01", "t02", "t05", "t06", "t07", "t08", "t11", "t12"}},
        // no completion time first, then the later one
        {SmartList::Completed, {"t09", "t10", "t03"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Store::rawValue(c.list).toStdString());
        EXPECT_EQ(idsOf(store.smartList(c.list, kToday)), c.expected);
    }
}

TEST_F(StoreSmartLists, AgentsListOfEveryone)
{
    // t08 appears in the wider scope only, t07 in both: the wider scope adds to the user's own
    // agents and never replaces them.
    EXPECT_EQ(idsOf(store.agentsList(Store::AgentScope::everyone)), (QStringList{"t07", "t08"}));
    EXPECT_EQ(idsOf(store.agentsList(Store::AgentScope::mine)), QStringList{"t07"});
}

TEST_F(StoreSmartLists, VisibleSmartListsByDefault)
{
    // The counts are the lengths of the lists in ContentAndOrder. All would hold 9 and Completed
    // 3, yet neither is here: without a setting they stay out however full they are.
    const Shown expected{{SmartList::Assigned, 2}, {SmartList::Starred, 3}, {SmartList::Today, 3},
        {SmartList::Tomorrow, 2}, {SmartList::Agents, 1}};
    EXPECT_EQ(store.visibleSmartLists(kToday), expected);
}

TEST_F(StoreSmartLists, VisibleSmartListsFollowTheSettings)
{
    // Today holds three to-dos and still goes, so "hide" wins over content.
    setting("smart_list.all", "show");
    setting("smart_list.today", "hide");
    // A value that is none of the known words does not fall back to the default: Agents holds one
    // to-do and would show without a setting, but is left out here.
    setting("smart_list.agents", "sometimes");
    // "auto" shows a list that has rows, which brings in Completed with its 3.
    setting("smart_list.completed", "auto");
    const Shown expected{{SmartList::Assigned, 2}, {SmartList::Starred, 3}, {SmartList::Tomorrow, 2},
        {SmartList::All, 9}, {SmartList::Completed, 3}};
    EXPECT_EQ(store.visibleSmartLists(kToday), expected);
}

TEST_F(StoreSmartLists, EmptyListShownOnlyWhenShowIsStored)
{
    // A day with nothing due tomorrow.
    const QString later = QStringLiteral("2024-06-01");
    EXPECT_EQ(store.smartList(SmartList::Tomorrow, later).size(), 0u);
    setting("smart_list.tomorrow", "show");
    const Shown shown = store.visibleSmartLists(later);
    // Only the one pair is looked for, because the later day changes other counts too: what was
    // due after kToday has become overdue and moved into Today.
    const auto tomorrow = std::find(shown.begin(), shown.end(), std::pair{SmartList::Tomorrow, std::int64_t{0}});
    EXPECT_NE(tomorrow, shown.end());
}

TEST_F(StoreSmartLists, Badge)
{
    struct Case {
        const char* badge; // nullptr: never stored
        std::int64_t expected;
    };
    const std::vector<Case> cases{
        {nullptr, 0},
        {"off", 0},
        {"inbox", 3},
        {"overdue_today", 3},
        {"anything else", 3},
    };
    // Noon of the fixed day in the zone the badge reads the day in.
    const QDateTime noon(QDate(2024, 3, 9), QTime(12, 0), QTimeZone::systemTimeZone());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.badge ? c.badge : "(none)");
        // Rows stored by one case would last into the next, so each case starts from an empty
        // settings table.
        store.write([](sql::Handle& h) { h.execute(QStringLiteral("DELETE FROM settings")); });
        if (c.badge)
            setting("badge", c.badge);
        EXPECT_EQ(store.badgeCount(noon), c.expected);
    }
}

TEST_F(StoreSmartLists, InboxBadgeWithoutAnInbox)
{
    setting("badge", "inbox");
    // The flag is cleared on every list, so no inbox can be found. The to-dos stay, and the count
    // must still be 0 instead of the 3 that the inbox gives in the Badge test.
    store.write([](sql::Handle& h) { h.execute(QStringLiteral("UPDATE lists SET is_inbox = 0")); });
    EXPECT_EQ(store.badgeCount(), 0);
}

TEST_F(StoreSmartLists, OpenCountsCoverEveryListWithOpenToDos)
{
    // These add up to 12 against the 9 to-dos of All, since lists outside the user's own are
    // counted too. A list without open to-dos has no entry, not a zero.
    const std::map<QString, std::int64_t> expected{{"l-home", 2}, {"l-inbox", 3}, {"l-left", 1}, {"l-p1", 1},
        {"l-pending", 1}, {"l-s2", 1}, {"l-s3", 1}, {"l-work", 2}};
    EXPECT_EQ(store.openCounts(), expected);
}

TEST_F(StoreSmartLists, MemberCountsLeaveOutOwnAgentsOnly)
{
    // l-work: me, Bob and Bob's agent (my agent left out); l-home: me and a
    // person without a user row; pending memberships never count.
    const std::map<QString, std::int64_t> expected{{"l-home", 2}, {"l-inbox", 1}, {"l-p1", 1}, {"l-p2", 1},
        {"l-pending", 1}, {"l-s3", 1}, {"l-work", 3}};
    EXPECT_EQ(store.memberCounts(), expected);
}

TEST_F(StoreSmartLists, WithoutASignedInUser)
{
    // Both settings are stored while there is still a user, to show that neither has an effect
    // once the user id is gone.
    setting("smart_list.all", "show");
    setting("badge", "inbox");
    store.setMeta(QStringLiteral("user_id"), std::nullopt);
    for (SmartList list : Store::allSmartLists()) {
        SCOPED_TRACE(Store::rawValue(list).toStdString());
        EXPECT_TRUE(store.smartList(list, kToday).empty());
    }
    // Today is the one list that shows while empty without a setting. The stored "show" of All no
    // longer counts.
    EXPECT_EQ(store.visibleSmartLists(kToday), (Shown{{SmartList::Today, 0}}));
    EXPECT_EQ(store.badgeCount(), 0);
}

// A list the user holds twice (two accepted memberships, far apart in the
// sidebar) shows its to-dos once and counts them once, also on disk with
// enough lists for the reads to be split into shares.
TEST(StoreSmartListShares, AListHeldTwiceIsReadOnce)
{
    constexpr int listCount = 96;
    // Declared before the store and so destroyed after it: the directory is removed only when
    // nothing uses the database any more.
    QTemporaryDir dir;
    Store store(dir.filePath(QStringLiteral("store.sqlite")));
    store.write([&](sql::Handle& h) {
        Store::setMeta(QStringLiteral("user_id"), kMe, h);
        for (int i = 0; i < listCount; ++i) {
            const QString id = QStringLiteral("l-%1").arg(i, 3, 10, QLatin1Char('0'));
            RowCoding::insert(h, ListRecord(id, 1, QStringLiteral("List"), QStringLiteral("a"), i == 0, std::nullopt, kMe));
            RowCoding::insert(h, MembershipRecord(QStringLiteral("m-") + id, 1, kMe, id, QStringLiteral("owner"), false,
                QStringLiteral("accepted"), std::nullopt, QStringLiteral("b%1").arg(i, 3, 10, QLatin1Char('0')), std::nullopt));
            // Each to-do is starred, open and due on kToday, so it belongs to Starred, Today and
            // All at once. It has no assignee, which leaves Assigned and Agents empty.
            RowCoding::insert(h, TaskRecord(QStringLiteral("t-") + id, 1, id, QStringLiteral("To-do"), QStringLiteral("a"),
                true, kToday, std::nullopt, std::nullopt, false, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                std::nullopt));
        }
        // The first membership of l-000 sorts at "b000" and this one at "z", after "b095", so the
        // two stand at opposite ends of the sidebar order.
        RowCoding::insert(h, MembershipRecord(QStringLiteral("m-again"), 1, kMe, QStringLiteral("l-000"),
            QStringLiteral("owner"), false, QStringLiteral("accepted"), std::nullopt, QStringLiteral("z"), std::nullopt));
    });
    // 96 lists and one repeat make 97. If the list did not come back twice here, the checks below
    // would prove nothing.
    ASSERT_EQ(store.lists().size(), static_cast<std::size_t>(listCount + 1));

    for (SmartList list : {SmartList::Today, SmartList::Starred, SmartList::All}) {
        SCOPED_TRACE(Store::rawValue(list).toStdString());
        const QStringList ids = idsOf(store.smartList(list, kToday));
        EXPECT_EQ(ids.size(), listCount);
        // The size alone would miss one to-do doubled while another is lost: that gives 96 ids but
        // only 95 distinct ones.
        EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), listCount);
    }
    const Shown expected{{SmartList::Starred, listCount}, {SmartList::Today, listCount}};
    EXPECT_EQ(store.visibleSmartLists(kToday), expected);
}

TEST(StoreSmartListRules, Holds)
{
    struct Case {
        SmartList list;
        std::optional<QString> due;
        bool completed;
        bool expected;
    };
    // A leap year, so the day after is 2024-02-29 and not the first of March.
    const QString today = QStringLiteral("2024-02-28");
    const std::vector<Case> cases{
        {SmartList::Today, QStringLiteral("2024-02-28"), false, true},
        {SmartList::Today, QStringLiteral("2023-12-31"), false, true},
        {SmartList::Today, QStringLiteral("2024-02-29"), false, false},
        {SmartList::Today, QStringLiteral("2024-02-28"), true, false},
        {SmartList::Today, std::nullopt, false, false},
        {SmartList::Tomorrow, QStringLiteral("2024-02-29"), false, true},
        {SmartList::Tomorrow, QStringLiteral("2024-02-28"), false, false},
        {SmartList::Tomorrow, QStringLiteral("2024-02-29"), true, false},
        {SmartList::Starred, QStringLiteral("2024-02-28"), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Store::rawValue(c.list).toStdString() + " " + c.due.value_or("-").toStdString());
        EXPECT_EQ(Store::holds(c.list, c.due, c.completed, today), c.expected);
    }
}

TEST(StoreSmartListRules, NamesAndDueDates)
{
    const QStringList raws{"assigned", "starred", "today", "tomorrow", "agents", "all", "completed"};
    const QStringList titles{"Assigned to me", "Starred", "Today", "Tomorrow", "Agents", "All", "Completed"};
    // The two name lists are read by place in allSmartLists(), so a new smart list needs an entry
    // in both, at the same place.
    for (std::size_t i = 0; i < Store::allSmartLists().size(); ++i) {
        const SmartList list = Store::allSmartLists()[i];
        EXPECT_EQ(Store::rawValue(list), raws[static_cast<qsizetype>(i)]);
        EXPECT_EQ(Store::title(list), titles[static_cast<qsizetype>(i)]);
        EXPECT_EQ(Store::smartListFromRawValue(raws[static_cast<qsizetype>(i)]), list);
    }
    EXPECT_EQ(Store::smartListFromRawValue(u"Today"), std::nullopt);
    EXPECT_EQ(Store::smartListFromRawValue(u""), std::nullopt);
    EXPECT_EQ(Store::dueDate(SmartList::Today, "2023-12-31"), QStringLiteral("2023-12-31"));
    EXPECT_EQ(Store::dueDate(SmartList::Tomorrow, "2023-12-31"), QStringLiteral("2024-01-01"));
    EXPECT_EQ(Store::dueDate(SmartList::Starred, "2023-12-31"), std::nullopt);
}

TEST(StoreSmartListRules, NewestCompletedFirst)
{
    const auto done = [](const char* id, std::optional<QString> at) {
        return makeTask({id, "l", "a0", "", false, std::nullopt, std::nullopt, true, std::move(at)});
    };
    const std::vector<TaskRecord> input{done("c1", "2024-01-01T00:00:00Z"), done("c2", std::nullopt),
        done("c3", "2024-02-01T00:00:00Z"), done("c4", "2024-01-01T00:00:00Z"), done("c5", std::nullopt)};
    // c5 and c2 have no time and lead, the larger id first. Then comes c3 of February, and c4
    // before c1, whose equal times leave the id to decide.
    EXPECT_EQ(idsOf(Store::newestCompletedFirst(input)), (QStringList{"c5", "c2", "c3", "c4", "c1"}));
}

TEST(StoreSmartListRules, TodayIsTakenInTheCurrentZone)
{
    const QDateTime instant = QDateTime::fromString(QStringLiteral("2024-03-09T12:00:00Z"), Qt::ISODate);
    // The expected day is computed in the machine's zone, since noon UTC on the 9th is already the
    // 10th at UTC+13.
    EXPECT_EQ(Store::localDate(instant, 0), DayKey::localDate(instant, 0, QTimeZone::systemTimeZone()));
    EXPECT_EQ(Store::dayAfter("2024-02-28"), QStringLiteral("2024-02-29"));
}

TEST(StoreSmartListRules, DayKeysStayGregorianUnderAnotherCalendarsLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QStringLiteral("fa_IR")));
    const QDateTime instant(QDate(2024, 3, 9), QTime(12, 0), QTimeZone::systemTimeZone());
    const QString key = Store::localDate(instant, 1);
    // The default locale belongs to the whole process, so it is put back before the check, and
    // later tests run under the old one.
    QLocale::setDefault(before);
    EXPECT_EQ(key, QStringLiteral("2024-03-10"));
}

} // namespace
} // namespace tf::testing
