/*
 * Plans a drop's lines, writes their rows in one store write, then runs the steps that follow the
 * rows. The plans and ids run parallel by index, and the added rows match a leading part of them,
 * so one index names the same line in all three. writeRows() must come between read() and
 * finish(): it keeps its rows and its error in the batch, and finish() works from both.
 */
#include "core/sync/ItemBatch.h"

#include "core/model/values/EngineError.h"
#include "core/store/NewTaskPositions.h"
#include "core/store/Store.h"
#include "core/sync/ItemEdits.h"
#include "core/sync/OrderEdits.h"

#include <QTimeZone>

#include <functional>

namespace tf {

namespace {

// A line whose rows failed inside the batch's write: which, and why.
struct FailedLine {
    // Also the number of lines before the failing one, so it serves as the count of the next
    // attempt.
    std::size_t index;
    std::exception_ptr error;
};

} // namespace

ItemBatch::ItemBatch(const ItemEdits& items, QString listID, QDateTime now)
    : store_(items.context().store.get()), rows_(items.context()), limits_(items.context().limits),
      userID_(items.context().userID), listID_(std::move(listID)), now_(std::move(now))
{
}

ItemBatch ItemBatch::read(const ItemEdits& items, const QStringList& lines, const QString& listID,
                          const QDateTime& now, const QuickAdd::Dates& dates, bool starred,
                          const std::optional<QString>& assigneeID)
{
    ItemBatch batch(items, listID, now);
    batch.plans_.reserve(static_cast<std::size_t>(lines.size()));
    for (const QString& line : lines) {
        batch.plans_.push_back(ItemPlan::read(items, line, listID, now, dates, starred, assigneeID));
        batch.ids_.push_back(items.context().newID());
    }
    // Kept with the batch, so that the rows and the later placing follow one answer even if the
    // setting changes in between.
    batch.atTop_ = items.addsAtTop();
    return batch;
}

void ItemBatch::writeRows()
{
    std::size_t count = plans_.size();
    try {
        // Each failure lowers the count, so the loop ends: if the third of five lines fails, the
        // retry writes two, and a failure of the first line leaves nothing to write.
        while (count > 0) {
            try {
                added_ = writeFirst(count);
                return;
            } catch (const FailedLine& failed) {
                failure_ = failed.error;
                count = failed.index;
            }
        }
    } catch (...) {
        // An error tied to no line, such as a missing list, ends the attempts with no rows added.
        failure_ = std::current_exception();
    }
}

// Each key as if the rows before it had been read back; a line that fails
// undoes the whole write with FailedLine.
std::vector<TaskRecord> ItemBatch::writeFirst(std::size_t count)
{
    return store_->write([&](sql::Handle& h) {
        if (!Store::find<ListRecord>(listID_, h))
            throw EngineError::notFound(listID_);
        const std::int64_t stored = Store::taskCount(listID_, h);
        NewTaskPositions positions(listID_, atTop_, h);
        std::vector<TaskRecord> made;
        for (std::size_t i = 0; i < count; ++i) {
            const ItemPlan& plan = plans_[i];
            try {
                // The count was read before the loop, so i stands for the rows made since: with 6
                // stored, the third line is checked against 8.
                limits_.ensureListRoom(stored + static_cast<std::int64_t>(i));
                made.push_back(
                    rows_.createTaskAt(listID_, plan.title, plan.newTask(ids_[i]), positions.next(plan.starred), h));
                if (plan.changesKind())
                    plan.queueKind(made.back().id, limits_, userID_, h);
                if (plan.repeats())
                    plan.queueRepeat(made.back().id, limits_, userID_, h);
            } catch (...) {
                throw FailedLine{i, std::current_exception()};
            }
            positions.take(made.back().id, made.back().position, made.back().starred);
        }
        return made;
    });
}

std::vector<TaskRecord> ItemBatch::finish(const ItemEdits& items)
{
    std::exception_ptr first;
    // A step that throws doesn't stop the later ones; the earliest error is kept.
    const auto step = [&first](const std::function<void()>& run) {
        try {
            run();
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    };
    if (atTop_)
        step([&] { OrderEdits(items.context()).placeNewTasksAfterStarred(added_); });
    const QTimeZone zone = QTimeZone::systemTimeZone();
    for (std::size_t i = 0; i < added_.size(); ++i)
        step([&] { plans_[i].finish(items.context(), added_[i].id, now_, zone); });
    if (first || failure_)
        std::rethrow_exception(first ? first : failure_);
    std::vector<TaskRecord> stored;
    // Read again, since the steps above may have changed the rows after they were written.
    for (const TaskRecord& task : added_)
        stored.push_back(rows_.existingTask(task.id));
    return stored;
}

} // namespace tf
