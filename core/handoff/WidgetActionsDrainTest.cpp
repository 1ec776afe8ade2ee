/*
 * Drives applyWidgetActions against the fixture's store and engine, with the test writing the
 * queue file where the widget would. The tests look at the returned count, the task rows and what
 * is left of the queue, because the drain may complete open to-dos only and must drop just the ids
 * it read.
 */
#include "core/handoff/WidgetActions.h"

#include "core/store/StoreObserver.h"
#include "testing/handoff/WidgetStoreFixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

namespace tf {
namespace {

using testing::qs;

class WidgetActionsDrainTest : public testing::WidgetStoreFixture {
protected:
    void SetUp() override { addList(qs("L1"), qs("Work"), qs("a1")); }
    // The fetched record is used unchecked, so the id must have a row in the store.
    bool completed(const QString& id) { return store->fetch<TaskRecord>(id)->completed; }
    bool queueFileExists() const { return QFileInfo::exists(*WidgetActions::queueFile(base())); }
};

TEST_F(WidgetActionsDrainTest, OnlyOpenToDosAreCompletedAndTheQueueGoes)
{
    addTask(qs("page"), qs("L1"), {.kind = qs("page")});
    addTask(qs("done"), qs("L1"), {.completed = true});
    addTask(qs("open"), qs("L1"));
    // One id for each way through the drain's loop: completed already, no such row, open, and not
    // a to-do. Just "open" counts, hence the result of 1.
    WidgetActions::saveQueued({qs("done"), qs("gone"), qs("open"), qs("page")}, base());

    EXPECT_EQ(applyWidgetActions(*engine, base()), 1);
    const TaskRecord open = *store->fetch<TaskRecord>(qs("open"));
    EXPECT_TRUE(open.completed);
    EXPECT_EQ(open.completedByID, testing::kMe);
    EXPECT_EQ(open.completedAt, clock.now().toString(Qt::ISODateWithMs));
    EXPECT_FALSE(completed(qs("page")));
    EXPECT_EQ(rows(qs("pending"), qs("entity_id"), qs("open")), 1);
    EXPECT_EQ(rows(qs("pending"), qs("entity_id"), qs("done")), 0);
    EXPECT_FALSE(queueFileExists());
}

TEST_F(WidgetActionsDrainTest, AnEmptyOrDamagedQueueIsRemovedWithNothingDone)
{
    // Both read as an empty queue, so the drain takes its early return, which saves an empty list
    // and thereby removes the file.
    for (const QByteArray& bytes : {QByteArray("[]"), QByteArray("[\"open\", 3]")}) {
        QFile f(*WidgetActions::queueFile(base()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        EXPECT_EQ(applyWidgetActions(*engine, base()), 0) << bytes.constData();
        EXPECT_FALSE(queueFileExists()) << bytes.constData();
    }
}

TEST_F(WidgetActionsDrainTest, AnIDQueuedWhileTheDrainRunsIsKeptForTheNext)
{
    addTask(qs("first"), qs("L1"));
    addTask(qs("late"), qs("L1"));
    WidgetActions::saveQueued({qs("first")}, base());
    // The widget ticks again as the drain's first completion commits.
    bool ticked = false;
    const StoreObserver observer = store->observe([&] {
        // Without the flag the second drain's commit would queue "first" again, and the file would
        // still be there at the end.
        if (!ticked) {
            ticked = true;
            WidgetActions::saveQueued({qs("first"), qs("late")}, base());
        }
    });

    EXPECT_EQ(applyWidgetActions(*engine, base()), 1);
    // The drain read just "first", so it takes that out of the rewritten queue and leaves "late".
    EXPECT_EQ(WidgetActions::queued(base()), QStringList{qs("late")});
    EXPECT_FALSE(completed(qs("late")));
    EXPECT_EQ(applyWidgetActions(*engine, base()), 1);
    EXPECT_TRUE(completed(qs("late")));
    EXPECT_FALSE(queueFileExists());
}

TEST_F(WidgetActionsDrainTest, AStoreFailureLeavesTheQueueAsItWas)
{
    addTask(qs("open"), qs("L1"));
    WidgetActions::saveQueued({qs("open")}, base());
    // With the table renamed the drain throws before it reaches its closing save, so the queue
    // file is not touched.
    store->write([](sql::Handle& h) { h.execute(qs("ALTER TABLE tasks RENAME TO tasks_gone")); });
    EXPECT_ANY_THROW(applyWidgetActions(*engine, base()));
    EXPECT_EQ(WidgetActions::queued(base()), QStringList{qs("open")});
}

} // namespace
} // namespace tf
