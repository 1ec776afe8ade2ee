/*
 * Adds, renames, ticks, deletes and reorders subtasks in the local store, and turns a to-do into a
 * subtask or back. The single edits check their input, then change the row and queue entry in one
 * store write. Nesting and promoting chain several such writes through PageEdits, TaskEdits and
 * OrderEdits. Both create the new item first and delete the old one last, so a failure midway
 * leaves the source in place rather than losing it.
 */
#include "core/sync/SubtaskEdits.h"

#include "core/model/values/EngineError.h"
#include "core/model/values/Text.h"
#include "core/store/Store.h"
#include "core/sync/ChildOrder.h"
#include "core/sync/OrderEdits.h"
#include "core/sync/PageEdits.h"
#include "core/sync/TaskEdits.h"

#include <QCoreApplication>

namespace tf {

namespace {

// Trims the title and throws when nothing is left. Callers run it before opening a write, so a
// blank title never reaches the store.
QString subtaskTitle(const QString& title)
{
    const QString trimmed = Text::trimmed(title);
    if (trimmed.isEmpty())
        throw EngineError::invalid(QCoreApplication::translate("SyncEngine", "A subtask needs a title"));
    return trimmed;
}

} // namespace

SubtaskRecord SubtaskEdits::addSubtask(const QString& taskID, const QString& title, bool completed,
                                       const Placement& placement, const QString& id)
{
    const TaskRecord task = context_.existing<TaskRecord>(taskID);
    const QString trimmed = subtaskTitle(title);
    // Throws not found when the placement names an id that is no sibling. This comes after the
    // to-do and title checks, so their errors take precedence.
    const QString key = OrderEdits::position(placement, id, ChildOrder::siblingsOf(context_.store->subtasks(taskID)));
    // The list id is a copy of the to-do's list at this moment and can go stale when the to-do
    // moves; promoteSubtask therefore asks the parent first.
    const SubtaskRecord subtask(id, 0, task.id, task.listID, trimmed, completed, key, context_.userID);
    context_.store->write([&](sql::Handle& h) { Store::queueCreate(subtask, context_.limits, h); });
    return subtask;
}

void SubtaskEdits::renameSubtask(const QString& subtaskID, const QString& title)
{
    // Checked before the row is looked up, so a blank title for a missing subtask reports the
    // title.
    const QString trimmed = subtaskTitle(title);
    context_.store->write([&](sql::Handle& h) {
        Store::queueUpdate<SubtaskRecord>(subtaskID, [&](SubtaskRecord& s) { s.title = trimmed; }, context_.limits, h);
    });
}

void SubtaskEdits::setSubtask(const QString& subtaskID, bool completed)
{
    context_.store->write([&](sql::Handle& h) {
        Store::queueUpdate<SubtaskRecord>(subtaskID, [&](SubtaskRecord& s) { s.completed = completed; },
                                          context_.limits, h);
    });
}

void SubtaskEdits::deleteSubtask(const QString& subtaskID)
{
    context_.store->write([&](sql::Handle& h) { Store::queueDelete<SubtaskRecord>(subtaskID, h); });
}

void SubtaskEdits::reorderSubtask(const QString& subtaskID, const Placement& placement)
{
    const SubtaskRecord subtask = context_.existing<SubtaskRecord>(subtaskID);
    ChildOrder::reorder<SubtaskRecord>(context_, subtaskID, placement,
                                       ChildOrder::siblingsOf(context_.store->subtasks(subtask.taskID)));
}

SubtaskRecord SubtaskEdits::nestTask(const QString& taskID, const QString& parentID)
{
    const TaskRecord task = context_.existing<TaskRecord>(taskID);
    if (task.id == parentID)
        throw EngineError::invalid(QCoreApplication::translate("SyncEngine", "A to-do can't be its own subtask"));
    if (!context_.store->subtasks(task.id).empty())
        throw EngineError::invalid(
            QCoreApplication::translate("SyncEngine", "A to-do with subtasks can't become a subtask"));
    // A missing parent or a full one makes this throw before anything is written, leaving the
    // to-do untouched.
    const SubtaskRecord subtask =
        addSubtask(parentID, task.title, task.completed, Placement::bottom(), context_.newID());
    // Needs the new subtask to be stored already, as it is to appear last on the parent's page.
    PageEdits(context_).placeAtEndOfPage(parentID);
    TaskEdits(context_).deleteTask(task.id);
    return subtask;
}

TaskRecord SubtaskEdits::promoteSubtask(const QString& subtaskID)
{
    const SubtaskRecord subtask = context_.existing<SubtaskRecord>(subtaskID);
    const bool atTop = context_.store->setting(QStringLiteral("new_todo_position")) == QStringLiteral("top");
    // The parent may have moved since the subtask copied its list.
    const std::optional<TaskRecord> parent = context_.store->fetch<TaskRecord>(subtask.taskID);
    const QString listID = parent ? parent->listID : subtask.listID;
    TaskEdits tasks(context_);
    const TaskRecord task = context_.store->write([&](sql::Handle& h) {
        return tasks.createTaskImpl(listID, subtask.title, TaskEdits::NewTask{}, atTop, h);
    });
    OrderEdits order(context_);
    if (atTop)
        order.placeNewTaskAfterStarred(task);
    // Overrides whatever place the setting gave the new to-do, so both settings end right after
    // the parent.
    order.reorderTask(task.id, Placement::after(subtask.taskID));
    if (subtask.completed)
        tasks.completeTask(task.id, true);
    deleteSubtask(subtask.id);
    // Read again because the copy in task dates from before the reorder and the completion.
    return context_.existing<TaskRecord>(task.id);
}

} // namespace tf
