/*
 * Turns a typed line or a file into a stored item through a chain of separate store writes, and
 * hands several lines to a batch. In a single add the row comes first, because each later step
 * needs its id: the placing, the kind, the repeat, then the rest of the plan. The item is read
 * back at the end, so what the caller gets carries the changes of those steps.
 */
#include "core/sync/ItemEdits.h"

#include "core/store/Store.h"
#include "core/sync/DetailEdits.h"
#include "core/sync/ItemBatch.h"
#include "core/sync/ItemPlan.h"
#include "core/sync/OrderEdits.h"
#include "core/sync/TaskEdits.h"

#include <QFileInfo>
#include <QTimeZone>

namespace tf {

TaskRecord ItemEdits::addItem(const QString& text, const QString& listID, const QDateTime& now,
                              const QuickAdd::Dates& dates, bool starred, const std::optional<QString>& assigneeID)
{
    const ItemPlan plan = ItemPlan::read(*this, text, listID, now, dates, starred, assigneeID);
    // Asked once before the row is written, so that its key and the placing below follow the same
    // answer.
    const bool atTop = addsAtTop();
    const TaskEdits tasks(context_);
    const TaskRecord task = context_.store->write(
        [&](sql::Handle& h) { return tasks.createTaskImpl(listID, plan.title, plan.newTask(), atTop, h); });
    if (atTop)
        OrderEdits(context_).placeNewTaskAfterStarred(task);
    if (plan.changesKind())
        context_.store->write([&](sql::Handle& h) { plan.queueKind(task.id, context_.limits, context_.userID, h); });
    if (plan.repeats())
        context_.store->write([&](sql::Handle& h) { plan.queueRepeat(task.id, context_.limits, context_.userID, h); });
    plan.finish(context_, task.id, now, QTimeZone::systemTimeZone());
    return tasks.existingTask(task.id);
}

std::vector<TaskRecord> ItemEdits::addItems(const QStringList& lines, const QString& listID, const QDateTime& now,
                                            const QuickAdd::Dates& dates, bool starred,
                                            const std::optional<QString>& assigneeID)
{
    // writeRows() doesn't throw a line's error but leaves it to finish(), so the lines before the
    // failing one still get their last steps.
    ItemBatch batch = ItemBatch::read(*this, lines, listID, now, dates, starred, assigneeID);
    batch.writeRows();
    return batch.finish(*this);
}

TaskRecord ItemEdits::addFileItem(const QString& listID, const QString& path, const QString& contentType)
{
    // The folders are dropped: "/home/plan.pdf" gives "plan.pdf".
    const QString title = QFileInfo(path).fileName();
    const bool atTop = addsAtTop();
    const TaskEdits tasks(context_);
    const TaskRecord task = context_.store->write(
        [&](sql::Handle& h) { return tasks.createTaskImpl(listID, title, TaskEdits::NewTask{}, atTop, h); });
    if (atTop)
        OrderEdits(context_).placeNewTaskAfterStarred(task);
    // The kind is set before the file is attached, so an attachment that fails leaves an item
    // already marked as a file.
    context_.store->write([&](sql::Handle& h) {
        Store::queueUpdate(task.id, [](TaskRecord& item) { item.setKind(TaskRecord::Kind::file); }, context_.limits,
                           context_.userID, h);
    });
    DetailEdits(context_).attachFile(task.id, path, contentType, context_.newID());
    return tasks.existingTask(task.id);
}

void ItemEdits::setKind(const QString& taskID, TaskRecord::Kind kind)
{
    context_.store->write([&](sql::Handle& h) {
        // The store's to-do edit clears the completer of a reopened item.
        Store::queueUpdate(taskID, [&](TaskRecord& item) {
            item.setKind(kind);
            // Flag and time are cleared together, or an open item would keep a completion time. A
            // change to to-do leaves both as they were.
            if (kind != TaskRecord::Kind::todo) {
                item.completed = false;
                item.completedAt.reset();
            }
        }, context_.limits, context_.userID, h);
    });
}

void ItemEdits::log(const QString& line) const
{
    // Calling an empty std::function throws, so without a logger the line is dropped.
    if (logger_)
        logger_(line);
}

bool ItemEdits::addsAtTop() const
{
    return context_.store->setting(QStringLiteral("new_todo_position")) == QStringLiteral("top");
}

} // namespace tf
