/*
 * Exercises reminder edits on one task in one list, against a local store. Each case starts from a
 * weekly task due 2025-03-02, makes an edit, then reads back both the reminder row and the queue
 * entry left for the server. Instants are expected in UTC, worked out from the due day, a day
 * offset, a local time and a zone. The refusal cases compare the text of everything() before and
 * after, so a partial write shows up as a difference.
 */
#include "core/sync/ReminderEdits.h"

#include "testing/sync/LocalEditFixture.h"
#include "testing/sync/SampleIds.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using sql::Handle;
using testing::kMe;
using testing::makeList;

using testing::kList;
using testing::kTask;

class ReminderEditsTest : public testing::LocalEditFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, then the list, and only then the task that names the
        // list.
        LocalEditFixture::SetUp();
        put(makeList(kList));
        putDue(QStringLiteral("2025-03-02"));
    }

    // Replaces the task so that a test can change its due day midway. Whatever the argument, the
    // task ends up in the same list at position "a5"; a given due day also makes it repeat weekly,
    // while std::nullopt leaves the plain row from putTask().
    void putDue(const std::optional<QString>& due)
    {
        store->write([&](Handle& h) { Store::deleteRow(EntityType::task, kTask, h); });
        TaskRecord task = putTask(kTask, kList, QStringLiteral("a5"));
        if (due) {
            // putTask() has just stored the plain row, so it is removed again before the dated
            // copy goes in under the same id.
            store->write([&](Handle& h) { Store::deleteRow(EntityType::task, kTask, h); });
            task.dueDate = due;
            task.recurrenceType = QStringLiteral("weekly");
            task.recurrenceInterval = 1;
            put(task);
        }
    }

    // Dereferences the lookup, so call it only while the task has a reminder; a test that expects
    // none asks the store directly.
    ReminderRecord reminder() { return *store->reminder(kTask); }
    std::int64_t reminderRows() { return rows("reminders"); }
};

TEST_F(ReminderEditsTest, RelativeRemindersFallOnTheShiftedDueDayInTheirZone)
{
    struct Case {
        const char* name;
        QString due;
        std::int64_t offset;
        QString time;
        QString zone;
        QString remindAt;
    };
    // The day is shifted first and the local time is converted afterwards, with the UTC offset of
    // the shifted day. Berlin is at UTC+1 until 2025-03-30 and at UTC+2 from then on: due 03-29
    // plus one day at 09:00 gives 07:00Z, while due 04-02 minus seven days lands on 03-26 and
    // gives 08:00Z. New York at UTC-5 turns 20:30 on 03-02 into 01:30Z on 03-03.
    const std::vector<Case> cases = {
        {"the day before, an hour ahead of UTC", QStringLiteral("2025-03-02"), -1, QStringLiteral("09:00"),
         QStringLiteral("Europe/Berlin"), QStringLiteral("2025-03-01T08:00:00Z")},
        {"the due day, behind UTC into the next UTC day", QStringLiteral("2025-03-02"), 0, QStringLiteral("20:30"),
         QStringLiteral("America/New_York"), QStringLiteral("2025-03-03T01:30:00Z")},
        {"after the clocks went forward", QStringLiteral("2025-03-29"), 1, QStringLiteral("09:00"),
         QStringLiteral("Europe/Berlin"), QStringLiteral("2025-03-30T07:00:00Z")},
        {"a week back across the change", QStringLiteral("2025-04-02"), -7, QStringLiteral("09:00"),
         QStringLiteral("Europe/Berlin"), QStringLiteral("2025-03-26T08:00:00Z")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the row of the previous case would survive, and its stored zone would win
        // over the zone of this one: the New York case would be computed in Berlin time.
        testing::clearTables(*store, {"reminders"});
        putDue(c.due);
        reminders().setRelativeReminder(kTask, c.offset, c.time, c.zone);
        const ReminderRecord r = reminder();
        EXPECT_EQ(r.remindAt, c.remindAt);
        EXPECT_EQ(r.mode, QStringLiteral("relative"));
        EXPECT_EQ(r.dayOffset, c.offset);
        EXPECT_EQ(r.localTime, c.time);
        EXPECT_EQ(r.timeZone, c.zone);
        EXPECT_EQ(r.userID, kMe);
    }
}

TEST_F(ReminderEditsTest, OneRecordFollowsEveryChangeOfKindAndKeepsItsFirstZone)
{
    // A fixed reminder given a zone keeps it, which lets the next step show that a stored zone
    // outlives a change of kind.
    reminders().setReminder(kTask, QStringLiteral("2025-03-01T10:00:00Z"), QStringLiteral("Asia/Tokyo"));
    // Later steps compare against this id to prove that the row is changed in place and not
    // replaced.
    const QString id = reminder().id;
    EXPECT_EQ(reminder().timeZone, QStringLiteral("Asia/Tokyo"));
    EXPECT_EQ(reminder().mode, QStringLiteral("fixed"));
    EXPECT_EQ(queued(EntityType::reminder, id)->kind, QStringLiteral("create"));

    // The zone it was set in wins over the argument.
    reminders().setRelativeReminder(kTask, -1, QStringLiteral("09:00"), QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(reminder().id, id);
    EXPECT_EQ(reminder().timeZone, QStringLiteral("Asia/Tokyo"));
    // Due 03-02 minus one day is 03-01, and 09:00 in Tokyo (UTC+9) is midnight UTC. Had the Berlin
    // argument been used, this would read 08:00Z.
    EXPECT_EQ(reminder().remindAt, QStringLiteral("2025-03-01T00:00:00Z"));

    // Fixed without a zone clears the stored one and the relative facts.
    reminders().setReminder(kTask, QStringLiteral("2025-03-05T10:00:00Z"), std::nullopt);
    // The whole record is compared, so a leftover day offset, local time or zone from the relative
    // reminder fails here.
    EXPECT_EQ(reminder(), ReminderRecord(id, 0, kMe, kTask, QStringLiteral("2025-03-05T10:00:00Z"),
                                         QStringLiteral("fixed"), std::nullopt, std::nullopt, std::nullopt));
    // Without a usable zone, the argument's is taken.
    reminders().setRelativeReminder(kTask, 0, QStringLiteral("09:00"), QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(reminder().timeZone, QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(reminder().remindAt, QStringLiteral("2025-03-02T08:00:00Z"));
    // Four edits, two of each kind, still leave a single row for the task.
    EXPECT_EQ(reminderRows(), 1);
}

TEST_F(ReminderEditsTest, AnUnknownStoredZoneGivesWayToTheArgument)
{
    // Seeds a row whose zone no system knows. It counts as no zone at all, so the argument is
    // used, but the row itself is kept: the id stays "r1" while the instant is computed afresh.
    put(ReminderRecord(QStringLiteral("r1"), 5, kMe, kTask, QStringLiteral("2025-01-01T00:00:00Z"),
                       QStringLiteral("relative"), 0, QStringLiteral("08:00"), QStringLiteral("Mars/Olympus")));
    reminders().setRelativeReminder(kTask, -1, QStringLiteral("09:00"), QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(reminder().id, QStringLiteral("r1"));
    EXPECT_EQ(reminder().timeZone, QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(reminder().remindAt, QStringLiteral("2025-03-01T08:00:00Z"));
}

TEST_F(ReminderEditsTest, RefusedRemindersWriteNothing)
{
    // This reminder has no zone on purpose. A stored usable zone would take precedence, and the
    // bad zone passed below would not be what decides the outcome.
    reminders().setReminder(kTask, QStringLiteral("2025-03-01T10:00:00Z"), std::nullopt);
    const auto attempt = [&](const QString& task, const QString& time, const QString& zone) {
        return failure([&] { reminders().setRelativeReminder(task, 0, time, zone); });
    };
    QString before = everything();
    EXPECT_EQ(attempt(QStringLiteral("t-gone"), QStringLiteral("09:00"), QStringLiteral("UTC")),
              EngineError::notFound(QStringLiteral("t-gone")));
    // The instant "x" is no date either, yet the error names the missing task.
    EXPECT_EQ(failure([&] { reminders().setReminder(QStringLiteral("t-gone"), QStringLiteral("x"), std::nullopt); }),
              EngineError::notFound(QStringLiteral("t-gone")));
    EXPECT_EQ(attempt(kTask, QStringLiteral("09:00"), QStringLiteral("Nowhere/Else")),
              EngineError::invalid(QStringLiteral("A reminder needs a time of day and a known time zone")));
    EXPECT_EQ(attempt(kTask, QStringLiteral("soon"), QStringLiteral("UTC")),
              EngineError::invalid(QStringLiteral("A reminder needs a time of day and a known time zone")));
    EXPECT_EQ(everything(), before);

    // Also when a reminder exists.
    putDue(std::nullopt);
    // Taken again because putDue() has just rewritten the task row, which would otherwise count as
    // a change.
    before = everything();
    EXPECT_EQ(attempt(kTask, QStringLiteral("09:00"), QStringLiteral("UTC")),
              EngineError::invalid(QStringLiteral("a reminder relative to the due date needs a due date")));
    EXPECT_EQ(everything(), before);
}

TEST_F(ReminderEditsTest, ClearingTheScheduleKeepsTitleAndPositionAndDropsTheReminder)
{
    reminders().setReminder(kTask, QStringLiteral("2025-03-01T10:00:00Z"), std::nullopt);
    // A reminder never sent is simply forgotten; one the server has is deleted.
    testing::clearTables(*store, {"pending"});
    // Read now, because the row is gone after clearSchedule() and the queue entry can then be
    // found only by this id.
    const QString id = reminder().id;

    reminders().clearSchedule(kTask);
    const TaskRecord task = tasks().existingTask(kTask);
    EXPECT_EQ(task.dueDate, std::nullopt);
    EXPECT_EQ(task.recurrenceType, std::nullopt);
    EXPECT_EQ(task.recurrenceInterval, std::nullopt);
    EXPECT_EQ(task.title, QStringLiteral("To-do t1"));
    EXPECT_EQ(task.position, QStringLiteral("a5"));
    EXPECT_EQ(store->reminder(kTask), std::nullopt);
    // One call queues two entries: the delete of the reminder and the update of the task that lost
    // its due date and recurrence.
    EXPECT_EQ(queued(EntityType::reminder, id)->kind, QStringLiteral("delete"));
    EXPECT_EQ(queued(EntityType::task, kTask)->kind, QStringLiteral("update"));

    // Nothing to clear, or no such to-do: nothing happens.
    const QString before = everything();
    reminders().clearReminder(kTask);
    reminders().clearReminder(QStringLiteral("t-gone"));
    EXPECT_EQ(everything(), before);
    // Unlike clearReminder(), which ignores an unknown task, clearSchedule() reports it.
    EXPECT_EQ(failure([&] { reminders().clearSchedule(QStringLiteral("t-gone")); }),
              EngineError::notFound(QStringLiteral("t-gone")));
}

} // namespace
} // namespace tf
