/*
 * Checks the lookup and the update of single rows against a Store made fresh in each test, with
 * reminders as the sample record. Rows are put in through RowCoding, changed through updateRow,
 * then read back and compared as whole records where the table allows it.
 */
#include "core/store/Store.h"

#include "core/store/RecordNotFoundError.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using sql::Handle;

// Builds equal records for equal ids, so a test can make the expected row again instead of keeping
// the inserted one. The time zone is left unset, which makes setting it later a visible change.
ReminderRecord reminderRow(const QString& id)
{
    ReminderRecord r;
    r.id = id;
    r.revision = 2;
    r.userID = QStringLiteral("u1");
    r.taskID = QStringLiteral("t1");
    r.remindAt = QStringLiteral("2024-05-01T09:00:00Z");
    return r;
}

TEST(RecordRowsTest, FindAnswersTheRowOrNone)
{
    Store store{std::nullopt};
    store.write([](Handle& h) { RowCoding::insert(h, reminderRow(QStringLiteral("r1"))); });
    store.read([](Handle& h) {
        EXPECT_EQ(Store::find<ReminderRecord>(QStringLiteral("r1"), h), reminderRow(QStringLiteral("r1")));
        EXPECT_EQ(Store::find<ReminderRecord>(QString(), h), std::nullopt);
        // The id exists, but in the reminders table: the record type picks the table, so a task
        // lookup must not see it.
        EXPECT_EQ(Store::find<TaskRecord>(QStringLiteral("r1"), h), std::nullopt);
    });
}

TEST(RecordRowsTest, UpdateRowRewritesTheWholeRowAndOnlyThatRow)
{
    Store store{std::nullopt};
    store.write([](Handle& h) {
        RowCoding::insert(h, reminderRow(QStringLiteral("r1")));
        RowCoding::insert(h, reminderRow(QStringLiteral("r2")));
    });
    ReminderRecord changed = reminderRow(QStringLiteral("r1"));
    changed.remindAt = QStringLiteral("2024-06-01T10:00:00Z");
    changed.timeZone = QStringLiteral("Europe/Berlin");
    store.write([&](Handle& h) { Store::updateRow(changed, h); });
    EXPECT_EQ(store.fetch<ReminderRecord>(QStringLiteral("r1")), changed);
    // An update that did not narrow by id would have changed this row too.
    EXPECT_EQ(store.fetch<ReminderRecord>(QStringLiteral("r2")), reminderRow(QStringLiteral("r2")));
}

TEST(RecordRowsTest, UpdateRowOfAGoneRowFailsAndWritesNothing)
{
    Store store{std::nullopt};
    EXPECT_THROW(store.write([](Handle& h) { Store::updateRow(reminderRow(QStringLiteral("gone")), h); }),
                 RecordNotFoundError);
    // Shows that the failed update did not fall back to inserting the record.
    EXPECT_EQ(store.fetch<ReminderRecord>(QStringLiteral("gone")), std::nullopt);
}

TEST(RecordRowsTest, UpdateRowSkipsColumnsTheTableDoesNotHave)
{
    // A database made before a column existed still takes the rest of the record.
    Store store{std::nullopt};
    store.write([](Handle& h) {
        RowCoding::insert(h, reminderRow(QStringLiteral("r1")));
        // The row goes in before the column is dropped, so the update below meets an existing row
        // that has no place for the record's time zone.
        h.execute(QStringLiteral("ALTER TABLE reminders DROP COLUMN time_zone"));
    });
    ReminderRecord changed = reminderRow(QStringLiteral("r1"));
    changed.remindAt = QStringLiteral("2024-06-01T10:00:00Z");
    changed.timeZone = QStringLiteral("Europe/Berlin");
    store.write([&](Handle& h) { Store::updateRow(changed, h); });
    // Read by plain SQL because a whole record could not equal the changed one without its time
    // zone. The table holds one row, so no WHERE is needed.
    EXPECT_EQ(store.read([](Handle& h) {
        return h.scalar(QStringLiteral("SELECT remind_at FROM reminders"))->text()->toStdString();
    }), "2024-06-01T10:00:00Z");
}

} // namespace
} // namespace tf
