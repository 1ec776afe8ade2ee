#pragma once

#include "core/model/records/RecordTypes.h"

#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace tf::app {

class AppModel;

// The stored to-dos the report reads: every one in one read, which the
// rows' "completed" and the "ids" map share, or each row's own to-do read
// afresh when asked. Ten thousand rows cost one read instead of ten
// thousand. A read of all that fails leaves each row to read its own.
// Main thread only.
class StoredTasks {
public:
    // Each to-do read when asked.
    explicit StoredTasks(const AppModel& model);
    // Every to-do read now, once.
    static StoredTasks readAll(const AppModel& model);

    // The stored to-do is completed; false when there is none.
    bool completed(const QString& taskID) const;
    // Every stored to-do in the store's order; empty unless read at once
    // and the read succeeded.
    const std::vector<TaskRecord>& all() const { return all_; }

private:
    const AppModel& model_;
    bool readAtOnce_ = false;
    std::vector<TaskRecord> all_;
    QSet<QString> completed_;
};

} // namespace tf::app
