#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tf::kit {
class OutlineTable;
}

namespace tf::app {

class SidebarViewController;
class TaskListViewController;

// Which rows of the to-do list and the sidebar a person can see, and
// whether each is drawn by a cell showing the right item. Only the
// vertical middle of a row or cell decides whether it is in view. Both read
// the cells that exist and never make or lay out one. Main thread only.

struct TaskRowVisibility {
    // The titles of the cells showing a to-do in view, top to bottom.
    QStringList cellsInView;
    // The to-do rows in view that their own cell does not draw in place.
    QStringList undrawn;
    // The titles of the to-do rows in view, in row order; hidden rows and
    // rows of other kinds are left out.
    QStringList rowsInView;
};
TaskRowVisibility taskRowVisibility(const TaskListViewController& list);

struct SidebarRowVisibility {
    // The titles of the shown cells in view, top to bottom.
    QStringList cellsInView;
    // The rows in view whose title no cell in view shows.
    QStringList undrawn;
};
// The title of the node an outline item shows; none for an item that is
// not a node.
using SidebarNodeTitle = std::function<std::optional<QString>(const QString& item)>;
SidebarRowVisibility sidebarRowVisibility(const kit::OutlineTable& outline, const SidebarNodeTitle& title);
SidebarRowVisibility sidebarRowVisibility(const SidebarViewController& sidebar);

} // namespace tf::app
