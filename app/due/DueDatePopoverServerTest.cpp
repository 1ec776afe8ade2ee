/*
 * Follows one to-do's schedule through a real round trip: edits made in one window's popover are
 * awaited in the server's records, and an edit from the other window is awaited in the first
 * window's store, heading and month grid. The single test is a chain, so the order counts: the
 * relative reminder needs the due day set before it, and the final clearing removes what the
 * earlier steps stored.
 */
#include "app/due/DueDatePopover.h"

#include "app/due/MonthGrid.h"
#include "core/net/SyncCoordinator.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/TaskEdits.h"
#include "testing/app/ServerWindowsFixture.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Ann's and Bob's windows over one shared list with one to-do; Ann edits
// its schedule in her When popover.
class DueDatePopoverServer : public ServerWindowsFixture {
protected:
    const QString list = st::newId(), task = st::newId();

    void SetUp() override
    {
        shareOneToDoAndSync(list, task);
    }

    std::optional<JSONValue> onServer(const QString& path, const QString& id)
    {
        const JSONValue::Array objects = st::items(ann.getIds(path, {id}).body, "objects");
        return objects.empty() ? std::nullopt : std::optional<JSONValue>(objects.front());
    }
    // A record the server doesn't return reads as an empty string, so a wait for a non-empty value
    // keeps polling until the record is there.
    QString serverField(const char* field)
    {
        const std::optional<JSONValue> record = onServer(QStringLiteral("/tasks"), task);
        return record ? st::textAt(*record, field) : QString();
    }
};

TEST_F(DueDatePopoverServer, TheScheduleReachesTheServerAndAnotherWindowRedrawsIt)
{
    app::DueDatePopover popover(*anns, task);
    popover.show();
    // The date in the window's own zone; around midnight the UTC date can be a different day.
    const QString today = anns->clock().now().toTimeZone(anns->timeZone()).date().toString(Qt::ISODate);
    const QString due = QDate::fromString(today, Qt::ISODate).addDays(3).toString(Qt::ISODate);

    popover.pickDay(due);
    ASSERT_TRUE(syncUntil([&] { return serverField("due_date") == due; })) << "the due day";
    popover.setRepeat(QStringLiteral("week:1"));
    ASSERT_TRUE(syncUntil([&] { return serverField("recurrence_type") == QStringLiteral("week"); })) << "the repeat";

    popover.toggleRemind();
    std::optional<ReminderRecord> reminder;
    ASSERT_TRUE(syncUntil([&] {
        // The id comes from the store, and the later steps ask the server for that same reminder.
        reminder = anns->store().reminder(task);
        return reminder && onServer(QStringLiteral("/reminders"), reminder->id);
    })) << "a reminder relative to the due day";
    EXPECT_EQ(st::textAt(*onServer(QStringLiteral("/reminders"), reminder->id), "mode"), QStringLiteral("relative"));

    // The due day is today plus three, so the day before it is still ahead.
    const QString day = QDate::fromString(due, Qt::ISODate).addDays(-1).toString(Qt::ISODate);
    popover.dayPicked(day);
    ASSERT_TRUE(syncUntil([&] {
        const std::optional<JSONValue> stored = onServer(QStringLiteral("/reminders"), reminder->id);
        return stored && st::textAt(*stored, "mode") != QStringLiteral("relative");
    })) << "a fixed reminder";

    const QString moved = QDate::fromString(due, Qt::ISODate).addDays(1).toString(Qt::ISODate);
    bobs->engine().tasks().updateTask(task, [&](TaskRecord& record) { record.dueDate = moved; });
    bobs->coordinator().nudge();
    ASSERT_TRUE(syncUntil([&] {
        const std::optional<TaskRecord> seen = anns->store().fetch<TaskRecord>(task);
        return seen && seen->dueDate == moved;
    }));
    // The store can hold the new date before the popover has drawn it, hence a second wait.
    EXPECT_TRUE(syncUntil([&] { return popover.heading()->text() == When::heading(moved, today, true); }))
        << "Bob's change redraws Ann's popover";
    // The grid names a month by its first day: 2024-03-08 gives 2024-03-01.
    EXPECT_EQ(popover.month()->shownMonth(), moved.left(8) + QStringLiteral("01"));

    popover.clearEverything();
    ASSERT_TRUE(syncUntil([&] {
        return serverField("due_date").isEmpty() && serverField("recurrence_type").isEmpty()
            && !onServer(QStringLiteral("/reminders"), reminder->id);
    })) << "Clear All removes all of it";
    EXPECT_TRUE(prompter.asked().empty());
}

} // namespace
} // namespace tf::testing
