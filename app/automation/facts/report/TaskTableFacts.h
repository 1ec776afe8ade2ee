#pragma once

#include "app/automation/facts/report/TaskRowFacts.h"

#include <QString>

namespace tf::app {

class AppModel;
class StoredTasks;
class TaskCell;
class TaskListViewController;

// What the to-do table's rows hold, read row by row from the views the
// table shows them with. Where it keeps none, a to-do row's facts are
// worked out from its content (RecordRowFacts), else read from a view made
// for the asking; made views never count as drawn elsewhere in the report.
// Main thread only.
struct TaskTableFacts {
    // "rows": the facts of each to-do row as last drawn, by title; a later
    // row of the same title replaces an earlier one.
    RowFactsByTitle rows;
    // "empty_state": the empty list's sentence, of the last row that shows
    // one; empty when none does.
    QString emptyState;

    // Each row's stored to-do read afresh, or taken from `stored`.
    static TaskTableFacts of(TaskListViewController& tasks);
    static TaskTableFacts of(TaskListViewController& tasks, const StoredTasks& stored);
    // The facts of the to-do row at `index` as `cell` shows them.
    static TaskRowFacts cellFacts(const TaskCell& cell, int index, bool hidden, AppModel& model);
};

} // namespace tf::app
