/*
 * Carries one schedule change to the engine. apply() visits the variant, and the Applier overload
 * for the kind it holds makes the call: due day and repeat go through the task edits, clearing and
 * reminders through the reminder edits.
 */
#include "app/due/DueEdit.h"

#include "core/sync/ReminderEdits.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/TaskEdits.h"

namespace tf::app {

namespace {

// Holds references only, so it must not outlive the apply() call that builds it.
struct Applier {
    SyncEngine& engine;
    const QString& taskID;

    void operator()(const DueEdit::SetDue& edit) const
    {
        engine.tasks().updateTask(taskID, [&](TaskRecord& task) {
            task.dueDate = edit.day;
            if (!edit.day) {
                task.recurrenceType.reset();
                task.recurrenceInterval.reset();
            }
        });
    }
    void operator()(const DueEdit::SetRepeat& edit) const
    {
        engine.tasks().updateTask(taskID, [&](TaskRecord& task) {
            task.recurrenceType = edit.type;
            task.recurrenceInterval = edit.interval;
            // No day here keeps the stored one, whereas in SetDue no day erases it.
            if (edit.due) {
                task.dueDate = edit.due;
            }
        });
    }
    void operator()(const DueEdit::ClearAll&) const { engine.reminders().clearSchedule(taskID); }
    void operator()(const DueEdit::ReminderOff&) const { engine.reminders().clearReminder(taskID); }
    void operator()(const DueEdit::Relative& edit) const
    {
        engine.reminders().setRelativeReminder(taskID, edit.dayOffset, edit.time, edit.zone);
    }
    void operator()(const DueEdit::Fixed& edit) const
    {
        engine.reminders().setReminder(taskID, edit.remindAt, edit.zone);
    }
};

} // namespace

void DueEdit::apply(SyncEngine& engine) const
{
    std::visit(Applier{engine, taskID}, kind);
}

} // namespace tf::app
