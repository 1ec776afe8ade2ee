// The sidebar's counts followed change by change, against a fresh count of
// the whole store after each: to-do edits adjust them, with or without
// their lists' records as long as the same lists count, anything else
// counts again, and both agree with the store's own counts.

#include "app/sidebar/SidebarCounts.h"
#include "core/store/ShownSmartLists.h"
#include "testing/sync/SidebarLayout.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <optional>

using namespace tf;
using namespace tf::app;
using namespace tf::testing;

namespace {

// Every due date in the cases is written around this fixed day, so no result depends on the clock:
// 2024-03-01 is overdue and 2024-03-05 is tomorrow.
const QString countDay = QStringLiteral("2024-03-04");

// A test writes through edit, hands the notice it returns to SidebarCounts, and lets
// expectFreshCounts compare the outcome with what the store counts for itself.
class SidebarCountsTest : public SidebarLayout<SignedInStoreFixture> {
protected:
    void SetUp() override
    {
        SidebarLayout::SetUp();
        // Every smart list is set to show, so that the comparison with the store's visible lists
        // takes in each of them.
        for (SmartList list : Store::allSmartLists()) {
            SettingRecord s = makeSetting(QStringLiteral("s-") + Store::rawValue(list), kMe);
            s.key = QStringLiteral("smart_list.") + Store::rawValue(list);
            s.value = QStringLiteral("show");
            put(s);
        }
        // An agent owned by kMe: one case assigns t3 to it, and later ones change its owner, which
        // is a change of users and so counts afresh.
        put(UserRecord(QStringLiteral("u-agent"), 5, std::nullopt, QStringLiteral("Helper"), QString(), std::nullopt,
            QStringLiteral("agent"), kMe, std::nullopt));
        // A list of someone else's that this user does not see.
        put(makeList(QStringLiteral("hidden")));
        // t2 starts starred and t3 completed, so that "unstar" and "untick" have something to
        // undo. t5 lies in the hidden list until a case moves it into sight.
        putTask(QStringLiteral("t1"), QStringLiteral("top1"), QStringLiteral("a0"));
        putTask(QStringLiteral("t2"), QStringLiteral("top1"), QStringLiteral("a1"), true);
        putTask(QStringLiteral("t3"), QStringLiteral("in1"), QStringLiteral("a0"), false, true);
        putTask(QStringLiteral("t4"), QStringLiteral("sl1"), QStringLiteral("a0"));
        putTask(QStringLiteral("t5"), QStringLiteral("hidden"), QStringLiteral("a0"), true);
        subscription = store->onChange([this](const StoreChange& change) { last = change; });
    }

    // The notice the store gives for the write of these statements, split
    // at ";", in one commit.
    StoreChange edit(const QString& statement, bool fromServer)
    {
        // Cleared first, so that a notice from an earlier write cannot pass for this one's.
        last.reset();
        const auto run = [&](sql::Handle& h) {
            // The split is made at every ";", even inside a quoted value, so no statement may
            // contain one. All parts run in a single callback and so reach the store together,
            // which lets one notice name a to-do, its list and its membership.
            for (const QString& one : statement.split(QLatin1Char(';'), Qt::SkipEmptyParts))
                h.execute(one.trimmed());
        };
        if (fromServer) {
            store->writeFromServer(run);
        } else {
            store->write(run);
        }
        // Runs whatever is queued on the event loop, so that a notice delivered that way has
        // arrived before `last` is read.
        QCoreApplication::processEvents();
        EXPECT_TRUE(last.has_value()) << statement.toStdString();
        // Without a notice the test has already failed. The empty change returned then names
        // nothing, which follow takes as a reason to count afresh.
        return last.value_or(StoreChange{});
    }

    // Against the store's own counts and the tree built from them.
    void expectFreshCounts(const SidebarCounts& counts, const QString& day, const QString& what)
    {
        // A failed ASSERT leaves only this method, before the empty counts are read; the calling
        // test goes on.
        ASSERT_TRUE(counts.counts().has_value()) << what.toStdString();
        const SidebarTree::TaskCounts& kept = *counts.counts();
        // Whole maps are compared, so a list whose last open to-do went must have lost its entry
        // rather than stay at 0.
        EXPECT_EQ(kept.open, store->openCounts()) << what.toStdString();
        EXPECT_EQ(shownSmartLists(*store, kept.smart), store->visibleSmartLists(day)) << what.toStdString();
        // The tree is built once from the kept counts and once counting for itself; the two must
        // be equal.
        const SidebarTree::Inputs inputs{std::nullopt, day, {}};
        EXPECT_TRUE(SidebarTree::build(*store, inputs, kept) == SidebarTree::build(*store, inputs)) << what.toStdString();
    }

    // Every to-do named once, so that each leaves its share.
    SidebarCounts primed(const QString& day = countDay)
    {
        SidebarCounts counts;
        // Adding '' to each title changes no text but writes every row, so the notice names all
        // the to-dos. The first follow has no counts to adjust and answers false, keeping a share
        // for each to-do named.
        EXPECT_FALSE(counts.follow(edit(QStringLiteral("UPDATE tasks SET title = title || ''"), false), *store, day));
        expectFreshCounts(counts, day, QStringLiteral("first count"));
        return counts;
    }

    std::optional<StoreChange> last;
    // Declared after `last`, which its callback writes to, and therefore destroyed before it.
    Subscription subscription;
};

// One store and one SidebarCounts go through all the cases, so their order matters: each starts
// from the rows and the known shares that the earlier ones left.
TEST_F(SidebarCountsTest, ToDoChangesAdjustTheCountsAndOthersCountAgain)
{
    struct Case {
        const char* what;
        const char* sql;
        bool fromServer;
        bool adjusts;
    };
    // "list left" changes which lists count and drops all shares, so the star after it finds t1
    // unknown and counts afresh; that count keeps t1's share, and "the same star again" adjusts.
    // In the same way t6 is counted afresh when it arrives and adjusted from then on. A renamed
    // list names no to-do and leaves the same lists counted, so it adjusts nothing and still
    // answers true.
    const Case cases[] = {
        {"star", "UPDATE tasks SET starred = 1 WHERE id = 't1'", false, true},
        {"unstar", "UPDATE tasks SET starred = 0 WHERE id = 't2'", false, true},
        {"tick", "UPDATE tasks SET completed = 1, completed_at = '2024-03-04T10:00:00Z' WHERE id = 't1'", false, true},
        {"untick", "UPDATE tasks SET completed = 0, completed_at = NULL WHERE id = 't3'", false, true},
        {"due today", "UPDATE tasks SET due_date = '2024-03-01' WHERE id = 't3'", false, true},
        {"due tomorrow", "UPDATE tasks SET due_date = '2024-03-05' WHERE id = 't4'", false, true},
        {"assigned to me", "UPDATE tasks SET assignee_id = 'u-me' WHERE id = 't4'", false, true},
        {"assigned to my agent", "UPDATE tasks SET assignee_id = 'u-agent' WHERE id = 't3'", false, true},
        {"moved to another list", "UPDATE tasks SET list_id = 'top2' WHERE id = 't3'", false, true},
        {"moved out of sight", "UPDATE tasks SET list_id = 'hidden' WHERE id = 't4'", false, true},
        {"moved into sight", "UPDATE tasks SET list_id = 'in2' WHERE id = 't5'", false, true},
        {"two at once", "UPDATE tasks SET starred = 1 - starred, completed = 1 - completed WHERE id IN ('t2', 't5')",
            false, true},
        {"deleted", "DELETE FROM tasks WHERE id = 't2'", false, true},
        {"another device's star", "UPDATE tasks SET starred = 1 WHERE id = 't3'", true, true},
        {"another device's new to-do",
            "INSERT INTO tasks (id, revision, list_id, title, position, starred, completed, assignee_id) "
            "VALUES ('t6', 1, 'top2', 'New', 'a5', 1, 0, 'u-me')",
            true, false},
        {"another device's star of it", "UPDATE tasks SET starred = 0 WHERE id = 't6'", true, true},
        {"another device's delete", "DELETE FROM tasks WHERE id = 't4'", true, true},
        {"list left", "UPDATE list_memberships SET status = 'pending' WHERE list_id = 'top2'", false, false},
        {"a star after it", "UPDATE tasks SET starred = 1 WHERE id = 't1'", false, false},
        {"the same star again", "UPDATE tasks SET starred = 0 WHERE id = 't1'", false, true},
        {"agent given away", "UPDATE users SET owner_id = 'u-bob' WHERE id = 'u-agent'", true, false},
        {"a star after the agent", "UPDATE tasks SET starred = 1 WHERE id = 't1'", false, false},
        {"a push's answer: the to-do, its list and membership",
            "UPDATE tasks SET starred = 0, revision = revision + 1 WHERE id = 't1';"
            "UPDATE lists SET revision = revision + 1 WHERE id = 'top1';"
            "UPDATE list_memberships SET revision = revision + 1 WHERE list_id = 'top1'",
            true, true},
        {"a list renamed", "UPDATE lists SET title = 'Renamed' WHERE id = 'top1'", true, true},
        {"a list joined again with a star",
            "UPDATE list_memberships SET status = 'accepted' WHERE list_id = 'top2';"
            "UPDATE tasks SET starred = 1 WHERE id = 't1'",
            false, false},
        {"a list left with a star",
            "UPDATE list_memberships SET status = 'pending' WHERE list_id = 'top2';"
            "UPDATE tasks SET starred = 0 WHERE id = 't1'",
            true, false},
        {"a star with a user's change",
            "UPDATE tasks SET starred = 1 WHERE id = 't1'; UPDATE users SET owner_id = 'u-me' WHERE id = 'u-agent'",
            true, false},
    };
    SidebarCounts counts = primed();
    for (const Case& c : cases) {
        const StoreChange change = edit(QString::fromUtf8(c.sql), c.fromServer);
        // How the counts were reached is checked apart from their values, since a needless fresh
        // count would give the right numbers too.
        EXPECT_EQ(counts.follow(change, *store, countDay), c.adjusts) << c.what;
        expectFreshCounts(counts, countDay, QString::fromUtf8(c.what));
    }
}

TEST_F(SidebarCountsTest, ANewDayCountsAgain)
{
    // Due the day after countDay, so t1 is outside Today at the first count and inside it a day
    // later, without its date being touched again.
    store->write([](sql::Handle& h) { h.execute(QStringLiteral("UPDATE tasks SET due_date = '2024-03-05' WHERE id = 't1'")); });
    SidebarCounts counts = primed();
    EXPECT_EQ(counts.counts()->smart.at(SmartList::Today), 0);
    const StoreChange change = edit(QStringLiteral("UPDATE tasks SET starred = 1 WHERE id = 't1'"), false);
    const QString tomorrow = Store::dayAfter(countDay);
    // t1's share is known and the lists are the same, so only the new day forces the count.
    // Adjusting would move t1 alone and leave any other to-do falling due that day uncounted.
    EXPECT_FALSE(counts.follow(change, *store, tomorrow));
    expectFreshCounts(counts, tomorrow, QStringLiteral("the next day"));
    EXPECT_EQ(counts.counts()->smart.at(SmartList::Today), 1);
}

TEST_F(SidebarCountsTest, NoCountsUntilTheFirstAndAfterForgetting)
{
    SidebarCounts counts = primed();
    counts.forget();
    EXPECT_FALSE(counts.counts().has_value());
    // t1 was named while priming and would have been adjusted; forgetting dropped its share along
    // with the counts.
    EXPECT_FALSE(counts.follow(edit(QStringLiteral("UPDATE tasks SET starred = 1 WHERE id = 't1'"), false), *store, countDay));
    expectFreshCounts(counts, countDay, QStringLiteral("after forgetting"));
}

TEST_F(SidebarCountsTest, AChangeNamingNothingCountsAfresh)
{
    SidebarCounts counts = primed();
    // Written without edit, because the real notice, which names t1, must not reach follow. The
    // empty one gives no hint of what moved, so the known shares are of no use.
    store->write([](sql::Handle& h) { h.execute(QStringLiteral("UPDATE tasks SET starred = 1 WHERE id = 't1'")); });
    QCoreApplication::processEvents();
    EXPECT_FALSE(counts.follow(StoreChange{}, *store, countDay));
    expectFreshCounts(counts, countDay, QStringLiteral("an empty notice"));
}

// More open to-dos than are counted at once: a fresh count is wanted and
// read apart, the last counts kept meanwhile; one a change was told during
// is read again, and a change told after a count that already saw its
// commit moves nothing twice.
TEST_F(SidebarCountsTest, ALargeAccountsFreshCountIsReadApartAndTakenOnlyWhenNoChangeCameMeanwhile)
{
    store->write([](sql::Handle& h) {
        // With countAtOnce at 2000 this adds 2001 open to-dos, one more than the limit even
        // without those of SetUp. QString::arg fills only the lowest marker, %1, and so leaves the
        // %05d meant for SQL's printf as it is.
        h.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                 "INSERT INTO tasks (id, revision, list_id, title, position, starred, completed) "
                                 "SELECT 'c' || i, 1, 'top1', 'Many', printf('b%05d', i), i % 2, 0 FROM n")
                .arg(SidebarCounts::countAtOnce + 1));
    });
    // Counted at once in spite of the size: the limit is held against the last counts, and there
    // are none yet.
    SidebarCounts counts = primed();
    EXPECT_FALSE(counts.wanted());
    const auto readApart = [&] {
        EXPECT_TRUE(counts.wanted());
        return counts.wanted() ? std::optional(SidebarCounts::countApart(*store, *counts.wanted())) : std::nullopt;
    };
    // Each id is new to the counts, so its notice always calls for a fresh count, which on an
    // account this large is wanted rather than read.
    const auto add = [&](const char* id) {
        return edit(QStringLiteral("INSERT INTO tasks (id, revision, list_id, title, position, starred, completed) "
                                   "VALUES ('%1', 1, 'top1', 'New', 'a9', 1, 0)")
                        .arg(QLatin1String(id)),
            false);
    };

    // A copy, since the counts it is compared with are replaced later.
    const SidebarTree::TaskCounts shownBefore = *counts.counts();
    EXPECT_FALSE(counts.follow(add("t6"), *store, countDay));
    EXPECT_TRUE(counts.counts() == shownBefore) << "the last counts stay until the fresh one is taken";
    // Copied before the next change, which raises the number in the wanted request from 1 to 2.
    // That difference is why take refuses the early count below.
    const SidebarCounts::Request first = *counts.wanted();
    std::optional<SidebarCounts::Fresh> early = readApart();
    // t1's share is known, yet nothing is adjusted while a count is wanted: whether that count
    // holds the star cannot be told, so t1 joins the request and it is asked again.
    EXPECT_FALSE(counts.follow(edit(QStringLiteral("UPDATE tasks SET starred = 1 WHERE id = 't1'"), false), *store, countDay));
    EXPECT_FALSE(counts.take(first, std::move(*early))) << "a count a change was told during was taken";
    // Asking again adds to the ids already requested. If t6 were dropped, its share would not be
    // read and the later change to it could not be adjusted.
    EXPECT_TRUE(counts.wanted()->ids.contains(QStringLiteral("t6")));
    EXPECT_TRUE(counts.take(*counts.wanted(), std::move(*readApart())));
    EXPECT_FALSE(counts.wanted());
    expectFreshCounts(counts, countDay, QStringLiteral("taken"));
    EXPECT_TRUE(counts.follow(edit(QStringLiteral("UPDATE tasks SET starred = 0 WHERE id = 't6'"), false), *store, countDay));
    expectFreshCounts(counts, countDay, QStringLiteral("adjusted after"));

    // t6's star is told only after a count that read it.
    const StoreChange late = edit(QStringLiteral("UPDATE tasks SET starred = 1 WHERE id = 't6'"), false);
    // t7 is unknown, so a count is wanted. It is read after t6's star was written and therefore
    // includes it, although follow has not yet been told.
    EXPECT_FALSE(counts.follow(add("t7"), *store, countDay));
    EXPECT_TRUE(counts.take(*counts.wanted(), std::move(*readApart())));
    // Taking the count dropped every share but t7's, so the late notice finds t6 unknown and asks
    // for another count. Had the old unstarred share of t6 been kept, adjusting would have added
    // its star a second time. The answer is left unchecked, as only the final counts matter here.
    counts.follow(late, *store, countDay);
    if (counts.wanted()) {
        EXPECT_TRUE(counts.take(*counts.wanted(), std::move(*readApart())));
    }
    expectFreshCounts(counts, countDay, QStringLiteral("a change told late"));
}

} // namespace
