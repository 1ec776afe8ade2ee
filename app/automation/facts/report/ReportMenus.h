#pragma once

#include <QStringList>

namespace tf::app {

class TaskListViewController;

// The two menus the report fills and drops: what they show, read as a
// person would see them open. Main thread only.
namespace ReportMenus {

// The to-do context menu as it fills for the selected to-dos: its items'
// titles, separators left out; empty while no to-do is selected.
QStringList rowMenu(TaskListViewController& tasks);
// The four sort orders as the list validates them: the shown ones in
// order, the current one followed by " ✓".
QStringList sortMenu(TaskListViewController& tasks);

} // namespace ReportMenus
} // namespace tf::app
