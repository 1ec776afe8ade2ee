/*
 * Edits subtasks in the local store and turns to-dos into subtasks and back. Titles are trimmed
 * and checked before a write is queued, and changes go through the store's queue inside a write.
 * The two conversions are built from the smaller operations: each creates the new record first and
 * deletes the old one last, so an error on the way leaves the old one in place.
 */
#include "core/sync/SyncEngine.h"

#include "core/model/values/Text.h"
#include "core/store/Store.h"
#include "core/sync/ChildOrder.h"

#include <QCoreApplication>

namespace tf {

namespace {

// Returns the trimmed title and throws when nothing is left, so a title of spaces is refused just
// like an empty one.
QString subtaskTitle(const QString& title)
{
    const QString trimmed = Text::trimmed(title);
    if (trimmed.isEmpty())
        throw EngineError::invalid(QCoreApplication::translate("SyncEngine", "A subtask needs a title"));
    return trimmed;
}

SubtaskRecord existingSubtask(Store& store, const QString& subtaskID)
{
    std::optional<SubtaskRecord> subtask = store.read([&](sql::Handle& h) {
        return Store::find<SubtaskRecord>(subtaskID, h);
    });
    if (!subtask)
        throw EngineError::notFound(subtaskID);
    return std::move(*subtask);
}

} // namespace

SubtaskRecord SyncEngine::addSubtask(const QString& taskID, const QString& title, bool completed,
                                     const Placement& placement, const QString& id)
{
    const TaskRecord task = existingTask(taskID);
    const QString trimmed = subtaskTitle(title);
    // The key is worked out among the parent's present subtasks, before the new one is stored.
    const QString key = position(placement, id, ChildOrder::siblingsOf(store_->subtasks(taskID)));
    const SubtaskRecord subtask(id, 0, task.id, task.listID, trimmed, completed, key, userID_);
    store_->write([&](sql::Handle& h) { Store::queueCreate(subtask, limits_, h); });
    return subtask;
}

void SyncEngine::renameSubtask(const QString& subtaskID, const QString& title)
{
    const QString trimmed = subtaskTitle(title);
    store_->write([&](sql::Handle& h) {
        Store::queueUpdate<SubtaskRecord>(subtaskID, [&](SubtaskRecord& s) { s.title = trimmed; }, limits_, h);
    });
}

void SyncEngine::setSubtask(const QString& subtaskID, bool completed)
{
    store_->write([&](sql::Handle& h) {
        Store::queueUpdate<SubtaskRecord>(subtaskID, [&](SubtaskRecord& s) { s.completed = completed; }, limits_, h);
    });
}

void SyncEngine::deleteSubtask(const QString& subtaskID)
{
    store_->write([&](sql::Handle& h) { Store::queueDelete<SubtaskRecord>(subtaskID, h); });
}

void SyncEngine::reorderSubtask(const QString& subtaskID, const Placement& placement)
{
    // Read first because the siblings are found through the parent's ID; an unknown subtask throws
    // here, before any reordering.
    const SubtaskRecord subtask = existingSubtask(*store_, subtaskID);
    ChildOrder::reorder<SubtaskRecord>(*store_, limits_, subtaskID, placement,
                                       ChildOrder::siblingsOf(store_->subtasks(subtask.taskID)));
}

SubtaskRecord SyncEngine::nestTask(const QString& taskID, const QString& parentID)
{
    const TaskRecord task = existingTask(taskID);
    if (task.id == parentID)
        throw EngineError::invalid(QCoreApplication::translate("SyncEngine", "A to-do can't be its own subtask"));
    // Both refusals come before the first write, so a refused to-do is left as it was.
    if (!store_->subtasks(task.id).empty())
        throw EngineError::invalid(
            QCoreApplication::translate("SyncEngine", "A to-do with subtasks can't become a subtask"));
    // Title and completion are what the subtask takes over from the to-do; it gets an ID of its
    // own.
    const SubtaskRecord subtask = addSubtask(parentID, task.title, task.completed, Placement::bottom(), newID());
    placeAtEndOfPage(parentID);
    deleteTask(task.id);
    return subtask;
}

TaskRecord SyncEngine::promoteSubtask(const QString& subtaskID)
{
    const SubtaskRecord subtask = existingSubtask(*store_, subtaskID);
    const bool atTop = store_->setting(QStringLiteral("new_todo_position")) == QStringLiteral("top");
    // The parent may have moved since the subtask copied its list.
    const std::optional<TaskRecord> parent = store_->fetch<TaskRecord>(subtask.taskID);
    // The subtask's own copy of the list serves when the parent is no longer stored.
    const QString listID = parent ? parent->listID : subtask.listID;
    const TaskRecord task = store_->write([&](sql::Handle& h) {
        return createTaskImpl(listID, subtask.title, NewTask{}, atTop, h);
    });
    if (atTop)
        placeNewTaskAfterStarred(task);
    reorderTask(task.id, Placement::after(subtask.taskID));
    // Creation was given just the title, so completion is carried over as a separate step.
    if (subtask.completed)
        completeTask(task.id, true);
    deleteSubtask(subtask.id);
    // Read again because the record returned by the creation predates the reordering and
    // completion.
    return existingTask(task.id);
}

} // namespace tf
