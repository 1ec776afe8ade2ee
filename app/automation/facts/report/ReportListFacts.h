#pragma once

#include <QJsonObject>

namespace tf::app {

class TaskListViewController;

// The report's to-do list keys: "rows", "filter_bar", "list_menu",
// "list_history_shown", "row_lines", "selected_rows", "row_menu",
// "sort_menu", "tasks_in_view", "tasks_undrawn", "task_rows_in_view",
// "hidden_rows", "table_rows", "empty_state", "drag_image_drawn",
// "scroller_gap", "starred" and "kinds". Empty values without a list.
// Main thread only.
QJsonObject reportListFacts(TaskListViewController* tasks);

} // namespace tf::app
