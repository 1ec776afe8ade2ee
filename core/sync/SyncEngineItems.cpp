/*
 * Creates list items from typed text, several lines or a file, and changes an item's kind. A
 * single item is first written as a plain row; its kind, repeat or attachment follow in later
 * steps that need the row's id. The task is read back from the store at the end, so the caller
 * gets the later edits too.
 */
#include "core/sync/SyncEngine.h"

#include "core/store/Store.h"
#include "core/sync/ItemBatch.h"
#include "core/sync/ItemPlan.h"

#include <QFileInfo>
#include <QString>
#include <QTimeZone>

namespace tf {

namespace {

const QString positionKey = QStringLiteral("new_todo_position");

} // namespace

TaskRecord SyncEngine::addItem(const QString& text, const QString& listID, const QDateTime& now,
                               const QuickAdd::Dates& dates, bool starred, const std::optional<QString>& assigneeID)
{
    const ItemPlan plan = ItemPlan::read(*this, text, listID, now, dates, starred, assigneeID);
    const bool atTop = store_->setting(positionKey) == QStringLiteral("top");
    const TaskRecord task = store_->write(
        [&](sql::Handle& h) { return tasks_.createTaskImpl(listID, plan.title, plan.newTask(), atTop, h); });
    // Follows the write because it works from the finished record, id and position included.
    if (atTop)
        order_.placeNewTaskAfterStarred(task);
    if (plan.changesKind())
        store_->write([&](sql::Handle& h) { plan.queueKind(task.id, limits_, userID_, h); });
    if (plan.repeats())
        store_->write([&](sql::Handle& h) { plan.queueRepeat(task.id, limits_, userID_, h); });
    plan.finish(*this, task.id, now, QTimeZone::systemTimeZone());
    // The local task is the record as first created and lacks what the steps above queued.
    return tasks_.existingTask(task.id);
}

std::vector<TaskRecord> SyncEngine::addItems(const QStringList& lines, const QString& listID, const QDateTime& now,
                                             const QuickAdd::Dates& dates, bool starred,
                                             const std::optional<QString>& assigneeID)
{
    ItemBatch batch = ItemBatch::read(*this, lines, listID, now, dates, starred, assigneeID);
    batch.writeRows();
    return batch.finish(*this);
}

TaskRecord SyncEngine::addFileItem(const QString& listID, const QString& path, const QString& contentType)
{
    const QString title = QFileInfo(path).fileName();
    const bool atTop = store_->setting(positionKey) == QStringLiteral("top");
    const TaskRecord task = store_->write(
        [&](sql::Handle& h) { return tasks_.createTaskImpl(listID, title, TaskEdits::NewTask{}, atTop, h); });
    if (atTop)
        order_.placeNewTaskAfterStarred(task);
    // The row was created from a default NewTask, so the file kind goes in as an update of its
    // own, ahead of the attachment.
    store_->write([&](sql::Handle& h) {
        Store::queueUpdate(task.id, [](TaskRecord& item) { item.setKind(TaskRecord::Kind::file); }, limits_, userID_,
                           h);
    });
    details_.attachFile(task.id, path, contentType, newID());
    return tasks_.existingTask(task.id);
}

void SyncEngine::setKind(const QString& taskID, TaskRecord::Kind kind)
{
    store_->write([&](sql::Handle& h) {
        // The store's to-do edit clears the completer of a reopened item.
        Store::queueUpdate(taskID, [&](TaskRecord& item) {
            item.setKind(kind);
            // completeTask refuses anything but a to-do, so other kinds must not stay ticked: a
            // completed to-do turned into a file ends with completed false and no completedAt.
            // Setting the to-do kind leaves both as they are.
            if (kind != TaskRecord::Kind::todo) {
                item.completed = false;
                item.completedAt.reset();
            }
        }, limits_, userID_, h);
    });
}

} // namespace tf
