#include "app/automation/facts/window/StoredTasks.h"

#include "app/shell/AppModel.h"
#include "core/present/ForgivingRead.h"
#include "core/store/Store.h"

#include <utility>

namespace tf::app {

StoredTasks::StoredTasks(const AppModel& model)
    : model_(model)
{
}

StoredTasks StoredTasks::readAll(const AppModel& model)
{
    StoredTasks out(model);
    std::optional<std::vector<TaskRecord>> all = present::orFailed([&] { return model.store().fetchAll<TaskRecord>(); });
    if (!all) {
        return out;
    }
    out.readAtOnce_ = true;
    out.all_ = std::move(*all);
    for (const TaskRecord& task : out.all_) {
        if (task.completed) {
            out.completed_.insert(task.id);
        }
    }
    return out;
}

bool StoredTasks::completed(const QString& taskID) const
{
    if (readAtOnce_) {
        return completed_.contains(taskID);
    }
    const std::optional<TaskRecord> stored = model_.task(taskID);
    return stored && stored->completed;
}

} // namespace tf::app
