#pragma once

#include <QJsonObject>
#include <QString>

namespace tf::app {

class TaskListViewController;

// What the to-do table's rows hold, read row by row from the views the
// table shows them with (made for the asking where it keeps none: those
// never count as drawn elsewhere in the report). Main thread only.
struct TaskTableFacts {
    // "rows": the 13 facts of each to-do row as last drawn, by title; a
    // later row of the same title replaces an earlier one.
    QJsonObject rows;
    // "empty_state": the empty list's sentence, of the last row that shows
    // one; empty when none does.
    QString emptyState;

    static TaskTableFacts of(TaskListViewController& tasks);
};

} // namespace tf::app
