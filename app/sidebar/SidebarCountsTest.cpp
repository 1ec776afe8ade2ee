// The sidebar's counts followed change by change, against a fresh count of
// the whole store after each: to-do edits adjust them, anything else counts
// again, and both agree with the store's own counts.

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

const QString today = QStringLiteral("2024-03-04");

class SidebarCountsTest : public SidebarLayout<SignedInStoreFixture> {
protected:
    void SetUp() override
    {
        SidebarLayout::SetUp();
        for (SmartList list : Store::allSmartLists()) {
            SettingRecord s = makeSetting(QStringLiteral("s-") + Store::rawValue(list), kMe);
            s.key = QStringLiteral("smart_list.") + Store::rawValue(list);
            s.value = QStringLiteral("show");
            put(s);
        }
        put(UserRecord(QStringLiteral("u-agent"), 5, std::nullopt, QStringLiteral("Helper"), QString(), std::nullopt,
            QStringLiteral("agent"), kMe, std::nullopt));
        // A list of someone else's that this user does not see.
        put(makeList(QStringLiteral("hidden")));
        putTask(QStringLiteral("t1"), QStringLiteral("top1"), QStringLiteral("a0"));
        putTask(QStringLiteral("t2"), QStringLiteral("top1"), QStringLiteral("a1"), true);
        putTask(QStringLiteral("t3"), QStringLiteral("in1"), QStringLiteral("a0"), false, true);
        putTask(QStringLiteral("t4"), QStringLiteral("sl1"), QStringLiteral("a0"));
        putTask(QStringLiteral("t5"), QStringLiteral("hidden"), QStringLiteral("a0"), true);
        subscription = store->onChange([this](const StoreChange& change) { last = change; });
    }

    // The notice the store gives for the write.
    StoreChange edit(const QString& sql, bool fromServer)
    {
        last.reset();
        const auto run = [&](sql::Handle& h) { h.execute(sql); };
        if (fromServer) {
            store->writeFromServer(run);
        } else {
            store->write(run);
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(last.has_value()) << sql.toStdString();
        return last.value_or(StoreChange{});
    }

    void expectFreshCounts(const SidebarCounts& counts, const QString& day, const QString& what)
    {
        SidebarCounts fresh;
        fresh.recount(*store, day);
        EXPECT_EQ(counts.counts(), fresh.counts()) << what.toStdString();
        EXPECT_EQ(counts.counts().open, store->openCounts()) << what.toStdString();
        EXPECT_EQ(shownSmartLists(*store, counts.counts().smart), store->visibleSmartLists(day)) << what.toStdString();
    }

    std::optional<StoreChange> last;
    Subscription subscription;
};

TEST_F(SidebarCountsTest, ToDoChangesAdjustTheCountsAndOthersCountAgain)
{
    struct Case {
        const char* what;
        const char* sql;
        bool fromServer;
        bool adjusts;
    };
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
            true, true},
        {"another device's delete", "DELETE FROM tasks WHERE id = 't4'", true, true},
        {"list left", "UPDATE list_memberships SET status = 'pending' WHERE list_id = 'top2'", false, false},
        {"agent given away", "UPDATE users SET owner_id = 'u-bob' WHERE id = 'u-agent'", true, false},
    };
    SidebarCounts counts;
    counts.recount(*store, today);
    expectFreshCounts(counts, today, QStringLiteral("first count"));
    for (const Case& c : cases) {
        const StoreChange change = edit(QString::fromUtf8(c.sql), c.fromServer);
        EXPECT_EQ(counts.follow(change, *store, today), c.adjusts) << c.what;
        expectFreshCounts(counts, today, QString::fromUtf8(c.what));
    }
}

TEST_F(SidebarCountsTest, ANewDayCountsAgain)
{
    putTask(QStringLiteral("t7"), QStringLiteral("top1"), QStringLiteral("a2"));
    store->write([](sql::Handle& h) { h.execute(QStringLiteral("UPDATE tasks SET due_date = '2024-03-05' WHERE id = 't7'")); });
    SidebarCounts counts;
    counts.recount(*store, today);
    const StoreChange change = edit(QStringLiteral("UPDATE tasks SET starred = 1 WHERE id = 't7'"), false);
    const QString tomorrow = Store::dayAfter(today);
    EXPECT_FALSE(counts.follow(change, *store, tomorrow));
    expectFreshCounts(counts, tomorrow, QStringLiteral("the next day"));
    EXPECT_EQ(counts.counts().smart.at(SmartList::Today), 1);
}

TEST_F(SidebarCountsTest, AChangeNamingNothingCountsAgain)
{
    SidebarCounts counts;
    counts.recount(*store, today);
    store->write([](sql::Handle& h) { h.execute(QStringLiteral("UPDATE tasks SET starred = 1 WHERE id = 't1'")); });
    EXPECT_FALSE(counts.follow(StoreChange{}, *store, today));
    expectFreshCounts(counts, today, QStringLiteral("an empty notice"));
}

} // namespace
