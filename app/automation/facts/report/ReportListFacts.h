#pragma once

#include "app/automation/facts/probes/FactMaps.h"
#include "app/automation/facts/report/TaskRowFacts.h"

#include <QJsonObject>

namespace tf::app {

class StoredTasks;
class TaskListViewController;

// The report's to-do list keys: "filter_bar", "list_menu",
// "list_history_shown", "row_lines", "selected_rows", "row_menu",
// "sort_menu", "tasks_in_view", "tasks_undrawn", "task_rows_in_view",
// "hidden_rows", "table_rows", "empty_state", "drag_image_drawn",
// "scroller_gap", "starred" and "kinds", and apart from them the "rows",
// the dearest part, kept as facts until they are written, "kinds", kept
// as its map, and "row_lines", as its texts. Empty values without a list.
// The rows' stored to-dos come from `stored`. Main thread only.
struct ReportListFacts {
    QJsonObject keys;
    RowFactsByTitle rows;
    FactMaps::TextMaps textMaps;
    FactMaps::TextLists textLists;
};
ReportListFacts reportListFacts(TaskListViewController* tasks, const StoredTasks& stored);

} // namespace tf::app
