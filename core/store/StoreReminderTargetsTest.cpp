/*
 * Checks the joined read of reminders with their tasks and lists, from complete matches down to a
 * missing task, a missing list and a missing table. The main test stores a small set of rows, then
 * compares the answer place by place with a table of wanted values, so order and content are
 * tested together.
 */
#include "testing/store/StoreFixture.h"

namespace tf::testing {
namespace {

class StoreReminderTargetsTest : public StoreFixture {
protected:
    // Fixes all fields except the two ids, so the expected record can be built again when the
    // answer is compared.
    ReminderRecord reminder(const QString& id, const QString& taskID)
    {
        return ReminderRecord(id, 5, kMe, taskID, QStringLiteral("2024-03-05T09:00:00Z"), QStringLiteral("relative"),
            -1, QStringLiteral("18:00"), QStringLiteral("Europe/Berlin"));
    }
};

TEST_F(StoreReminderTargetsTest, EachReminderComesOnceInTableOrderWithWhatIsStoredOfItsToDoAndList)
{
    ListRecord inbox = makeList(QStringLiteral("l-in"));
    // Replaces the title the fixture gives, so the joined title is seen to come from the stored
    // row.
    inbox.title = QStringLiteral("Inbox of me");
    inbox.isInbox = true;
    put(inbox);
    put(makeList(QStringLiteral("l-home")));
    TaskRecord due = makeTask(QStringLiteral("t-due"), QStringLiteral("l-in"));
    due.dueDate = QStringLiteral("2024-03-06");
    put(due);
    TaskRecord done = makeTask(QStringLiteral("t-done"), QStringLiteral("l-home"));
    done.completed = true;
    put(done);
    // No list "l-gone" is ever stored, which gives the case of a task that is found while its list
    // is not.
    put(makeTask(QStringLiteral("t-orphan"), QStringLiteral("l-gone")));
    // Inserted out of id order: the table's order is kept.
    for (const char* pair : {"r-3:t-due", "r-1:t-missing", "r-2:t-done", "r-0:t-orphan", "r-4:t-due"}) {
        // "r-3:t-due" splits into the reminder id "r-3" and the task id "t-due". Two pairs share
        // "t-due", so one task has to serve two reminders.
        const QStringList parts = QString::fromLatin1(pair).split(u':');
        put(reminder(parts[0], parts[1]));
    }

    // A null task means that no task is expected, and a null listTitle that no list is; the other
    // fields of that part are then not compared.
    struct Want {
        const char* reminder;
        const char* task;
        const char* listID;
        bool completed;
        std::optional<QString> due;
        const char* listTitle;
        bool inbox;
    } const want[] = {
        {"r-3", "t-due", "l-in", false, QStringLiteral("2024-03-06"), "Inbox of me", true},
        {"r-1", nullptr, nullptr, false, std::nullopt, nullptr, false},
        {"r-2", "t-done", "l-home", true, std::nullopt, "List l-home", false},
        {"r-0", "t-orphan", "l-gone", false, std::nullopt, nullptr, false},
        {"r-4", "t-due", "l-in", false, QStringLiteral("2024-03-06"), "Inbox of me", true},
    };
    const std::vector<ReminderTarget> targets = store->reminderTargets();
    // Stops the test here on a wrong count, since the loop indexes targets by the size of want.
    ASSERT_EQ(targets.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        const ReminderTarget& t = targets[i];
        const Want& w = want[i];
        // The task id is taken from the answer itself, so this line checks the order and the
        // reminder's own fields; the joined task is compared below.
        EXPECT_EQ(t.reminder, reminder(QString::fromLatin1(w.reminder), t.reminder.taskID)) << w.reminder;
        // An ASSERT and not an EXPECT, because the lines below dereference the optional.
        ASSERT_EQ(t.task.has_value(), w.task != nullptr) << w.reminder;
        if (w.task) {
            EXPECT_EQ(t.task->id, QString::fromLatin1(w.task)) << w.reminder;
            EXPECT_EQ(t.task->listID, QString::fromLatin1(w.listID)) << w.reminder;
            EXPECT_EQ(t.task->title, QStringLiteral("To-do ") + QString::fromLatin1(w.task)) << w.reminder;
            EXPECT_EQ(t.task->completed, w.completed) << w.reminder;
            EXPECT_EQ(t.task->dueDate, w.due) << w.reminder;
        }
        ASSERT_EQ(t.list.has_value(), w.listTitle != nullptr) << w.reminder;
        if (w.listTitle) {
            EXPECT_EQ(t.list->title, QString::fromLatin1(w.listTitle)) << w.reminder;
            EXPECT_EQ(t.list->isInbox, w.inbox) << w.reminder;
        }
    }
}

TEST_F(StoreReminderTargetsTest, NoRemindersGiveNothingAndAMissingTableThrows)
{
    EXPECT_TRUE(store->reminderTargets().empty());
    // An empty table and an absent one must differ: the first gives an empty vector, the second an
    // error the caller can catch.
    store->write([](sql::Handle& h) { h.execute(QStringLiteral("DROP TABLE reminders")); });
    EXPECT_THROW(store->reminderTargets(), TfError);
}

} // namespace
} // namespace tf::testing
