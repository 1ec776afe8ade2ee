/*
 * Turns edits of lists and to-dos into changes of the local store, queued there for the server.
 * The edits each open one store write and do their work in it, while createTaskImpl, createTaskAt,
 * complete and move take an open handle and so can join a write that is already running. The
 * limits, the clock, new IDs and the user's ID come from the shared context_. Where a star decides
 * a to-do's place, OrderEdits works outside that write: it gives the key before it and puts the
 * order right after it.
 */
#include "core/sync/TaskEdits.h"

#include "core/model/rules/TaskTitle.h"
#include "core/model/values/EngineError.h"
#include "core/model/values/FractionalIndex.h"
#include "core/store/NewTaskPositions.h"
#include "core/store/Store.h"
#include "core/sync/OrderEdits.h"
#include "platform/clock/Clock.h"

#include <QCoreApplication>

namespace tf {

// Where the place in the order is kept depends on the folder. In a shared folder it is the list's
// own position; otherwise it is the position of the user's membership, and the list keeps "a0".
// privateFolderID is used only in the second case.
ListRecord TaskEdits::createList(const QString& title, const std::optional<QString>& privateFolderID,
                                 const std::optional<QString>& sharedFolderID)
{
    const QString& userID = context_.userID;
    const std::optional<QString> lastInSidebar = context_.store->lastSidebarPosition();
    return context_.store->write([&](sql::Handle& h) {
        // Both limits are checked before a row is made, and the count is read through the write's
        // own handle, so it matches the state the list is added to.
        context_.limits.ensureListName(title);
        context_.limits.ensureListCount(Store::acceptedListCount(userID, h));
        ListRecord list(context_.newID(), 0, title, QStringLiteral("a0"), false, std::nullopt, userID);
        if (sharedFolderID) {
            list.sharedFolderID = sharedFolderID;
            // The new list goes behind the last one in this folder. This branch returns without
            // making a membership row.
            list.position = FractionalIndex::keyAfter(Store::lastListPosition(*sharedFolderID, h));
            Store::queueCreateUnchecked(list, h);
            return list;
        }
        Store::queueCreateUnchecked(list, h);
        // Not queued: the list's create sends it along.
        const MembershipRecord own(context_.newID(), 0, userID, list.id, QStringLiteral("owner"), false,
                                   QStringLiteral("accepted"), std::nullopt, FractionalIndex::keyAfter(lastInSidebar),
                                   privateFolderID);
        // A plain insert, so the membership is on the device at once. Queueing it too would send
        // the server a second create.
        RowCoding::insert(h, own);
        return list;
    });
}

void TaskEdits::renameList(const QString& listID, const QString& title)
{
    // The store's edit checks the length, unless the stored title was already beyond it.
    context_.store->write([&](sql::Handle& h) {
        Store::queueUpdate<ListRecord>(listID, [&](ListRecord& list) { list.title = title; }, context_.limits, h);
    });
}

void TaskEdits::deleteList(const QString& listID)
{
    context_.store->write([&](sql::Handle& h) { Store::queueDelete<ListRecord>(listID, h); });
}

TaskRecord TaskEdits::createTask(const QString& listID, const QString& title, const NewTask& options)
{
    // A choice in the options wins over the setting. With neither, or with a setting other than
    // "top", the to-do goes to the bottom.
    const bool atTop = options.atTop.value_or(context_.store->setting(QStringLiteral("new_todo_position"))
                                              == QStringLiteral("top"));
    const TaskRecord task =
        context_.store->write([&](sql::Handle& h) { return createTaskImpl(listID, title, options, atTop, h); });
    // Runs once the write has ended, so that the new to-do is already stored when the starred ones
    // are taken into account.
    if (atTop)
        OrderEdits(context_).placeNewTaskAfterStarred(task);
    return task;
}

// Works inside the caller's write. An unknown list is reported before the room in it is checked,
// and both checks come before the position is chosen.
TaskRecord TaskEdits::createTaskImpl(const QString& listID, const QString& title, const NewTask& options,
                                     bool atTop, sql::Handle& h) const
{
    if (!Store::find<ListRecord>(listID, h))
        throw EngineError::notFound(listID);
    context_.limits.ensureListRoom(Store::taskCount(listID, h));
    return createTaskAt(listID, title, options, NewTaskPositions(listID, atTop, h).next(options.starred), h);
}

// Checks neither that the list exists nor that it has room: callers with a position of their own
// must have done that. The title is fitted here, so it holds for every to-do made this way.
TaskRecord TaskEdits::createTaskAt(const QString& listID, const QString& title, const NewTask& options,
                                   const QString& position, sql::Handle& h) const
{
    const TaskRecord task(options.id.value_or(context_.newID()), 0, listID, TaskTitle::fit(title), position,
                          options.starred, options.dueDate, std::nullopt, std::nullopt, false, std::nullopt,
                          std::nullopt, std::nullopt, std::nullopt, context_.userID);
    Store::queueCreateUnchecked(task, h);
    return task;
}

// Calls change twice, first on a copy to see whether the star changes, then on the stored row
// inside the write. It must therefore do the same both times and have no effects outside the
// record it is given.
void TaskEdits::updateTask(const QString& taskID, const std::function<void(TaskRecord&)>& change)
{
    const TaskRecord stored = existingTask(taskID);
    TaskRecord preview = stored;
    change(preview);
    const bool starChanged = preview.starred != stored.starred;
    OrderEdits order(context_);
    // Worked out before the write, while the store still has the old star. Without a star change
    // it stays empty and the to-do keeps its place.
    const std::optional<QString> position = starChanged ? order.positionForStarChange(stored, preview.starred)
                                                        : std::nullopt;
    context_.store->write([&](sql::Handle& h) {
        Store::queueUpdate(taskID, [&](TaskRecord& task) {
            const QString before = task.title;
            change(task);
            // Set after change has run, so on a star change this key wins over a position that
            // change may have set.
            if (position)
                task.position = *position;
            // Only a new title is cut: an unchanged long one stays as the server has it.
            if (task.title != before)
                task.title = TaskTitle::fit(task.title);
        }, context_.limits, context_.userID, h);
    });
    // Needs the new star in the store, so it follows the write. It is given the to-do as it was
    // before the edit.
    if (starChanged)
        order.reorderAfterStarChange(stored, preview.starred);
}

void TaskEdits::completeTask(const QString& taskID, bool done)
{
    context_.store->write([&](sql::Handle& h) { complete(taskID, done, h); });
}

void TaskEdits::complete(const QString& taskID, bool done, sql::Handle& h) const
{
    // Only completing is checked. Reopening goes straight to the update, so an item that is not a
    // to-do can still be set back to open.
    if (done) {
        const std::optional<TaskRecord> task = Store::find<TaskRecord>(taskID, h);
        if (!task)
            throw EngineError::notFound(taskID);
        if (!task->isTodo())
            throw EngineError::invalid(QCoreApplication::translate("SyncEngine", "Only to-dos can be completed"));
    }
    // UTC with milliseconds, such as 2027-03-01T09:00:00.000Z, so the text does not depend on the
    // device's time zone.
    const QString now = context_.clock.now().toUTC().toString(Qt::ISODateWithMs);
    // The store's to-do edit stamps the completer, or clears it.
    Store::queueUpdate(taskID, [&](TaskRecord& task) {
        task.completed = done;
        // Changed together with completed, so that an open to-do does not keep an old completion
        // time.
        task.completedAt = done ? std::optional(now) : std::nullopt;
    }, context_.limits, context_.userID, h);
}

void TaskEdits::moveTask(const QString& taskID, const QString& listID, const std::optional<QString>& position)
{
    context_.store->write([&](sql::Handle& h) { move(taskID, listID, position, h); });
}

void TaskEdits::move(const QString& taskID, const QString& listID, const std::optional<QString>& position,
                     sql::Handle& h) const
{
    // Without a position the to-do goes behind the last one of the target list. The key is read
    // before the update, while the to-do is still in its old list; a move within one list puts it
    // at the end.
    const QString key = position ? *position : FractionalIndex::keyAfter(Store::lastTaskPosition(listID, h));
    Store::queueUpdate(taskID, [&](TaskRecord& task) {
        // List and position change in one update, since the old key only has a meaning among the
        // to-dos of the old list.
        task.listID = listID;
        task.position = key;
    }, context_.limits, context_.userID, h);
}

void TaskEdits::deleteTask(const QString& taskID)
{
    context_.store->write([&](sql::Handle& h) { Store::queueDelete<TaskRecord>(taskID, h); });
}

TaskRecord TaskEdits::existingTask(const QString& taskID) const
{
    return context_.existing<TaskRecord>(taskID);
}

} // namespace tf
