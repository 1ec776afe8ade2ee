/*
 * Answers whether a to-do is completed from one of two sources: a set built from a single
 * background read, or a lookup in the model per call. The first question settles the pending read
 * and moves its result into the members; later ones reuse them.
 */
#include "app/automation/facts/window/StoredTasks.h"

#include "app/shell/AppModel.h"
#include "core/present/ForgivingRead.h"
#include "core/store/Store.h"
#include "platform/async/WorkPool.h"

#include <QtConcurrent>

#include <utility>

namespace tf::app {

StoredTasks::StoredTasks(const AppModel& model)
    : model_(model),
      settled_(true)
{
}

StoredTasks::StoredTasks(const AppModel& model, QFuture<Read> pending)
    : model_(model),
      pending_(std::move(pending)),
      settled_(false)
{
}

StoredTasks StoredTasks::readAll(const AppModel& model)
{
    // The store is safe on any thread and outlives the report.
    const Store& store = model.store();
    return StoredTasks(model, QtConcurrent::run(&workPool(), [&store] {
        return present::orFailed([&] { return store.fetchAll<TaskRecord>(); });
    }));
}

StoredTasks::~StoredTasks()
{
    // The worker holds a reference to the store, so an unused read is still waited for.
    if (!settled_) {
        pending_.waitForFinished();
    }
}

void StoredTasks::settle() const
{
    if (settled_) {
        return;
    }
    // Set before taking the result, because takeResult() empties the future and may run only once.
    settled_ = true;
    Read read = pending_.takeResult();
    if (!read) {
        return;
    }
    // Reached only after a successful read; otherwise completed() goes on asking the model.
    readAtOnce_ = true;
    all_ = std::move(*read);
    for (const TaskRecord& task : all_) {
        if (task.completed) {
            completed_.insert(task.id);
        }
    }
}

bool StoredTasks::completed(const QString& taskID) const
{
    settle();
    if (readAtOnce_) {
        return completed_.contains(taskID);
    }
    const std::optional<TaskRecord> stored = model_.task(taskID);
    return stored && stored->completed;
}

const std::vector<TaskRecord>& StoredTasks::all() const
{
    settle();
    return all_;
}

} // namespace tf::app
