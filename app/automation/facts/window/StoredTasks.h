#pragma once

#include "core/model/records/RecordTypes.h"

#include <QFuture>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace tf::app {

class AppModel;

// The stored to-dos the report reads: every one in one read, which the
// rows' "completed" and the "ids" map share, or each row's own to-do read
// afresh when asked. Ten thousand rows cost one read instead of ten
// thousand. The read of all runs on a worker thread while the report
// gathers what needs none of it, and the first answer waits for it; a read
// that fails leaves each row to read its own. Asked on the main thread only.
class StoredTasks {
public:
    // Each to-do read when asked.
    explicit StoredTasks(const AppModel& model);
    // Every to-do read once, starting now.
    static StoredTasks readAll(const AppModel& model);
    ~StoredTasks();

    StoredTasks(const StoredTasks&) = delete;
    StoredTasks& operator=(const StoredTasks&) = delete;

    // The stored to-do is completed; false when there is none.
    bool completed(const QString& taskID) const;
    // Every stored to-do in the store's order; empty unless read at once
    // and the read succeeded.
    const std::vector<TaskRecord>& all() const;

private:
    using Read = std::optional<std::vector<TaskRecord>>;

    StoredTasks(const AppModel& model, QFuture<Read> pending);
    // Takes the read of all once it is done.
    void settle() const;

    const AppModel& model_;
    mutable QFuture<Read> pending_;
    mutable bool settled_;
    mutable bool readAtOnce_ = false;
    mutable std::vector<TaskRecord> all_;
    mutable QSet<QString> completed_;
};

} // namespace tf::app
