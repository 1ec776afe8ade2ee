#pragma once

#include "app/shell/AssignChoice.h"
#include "app/sidebar/SidebarNode.h"
#include "app/tasks/list/TaskListRow.h"
#include "core/present/AddChoices.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <set>
#include <vector>

namespace tf::app {

class SidebarViewController;
class TaskListViewController;

// What a script's names point at in the panes of a main window: to-do rows
// by their to-do's title, sidebar rows, people to assign, add chips by
// their menu title, and the context menu's ring. Exact texts, the first
// match wins; rows of other kinds (the completed toggle, headers, empty
// texts, invitations) never match a title. None or empty when nothing
// matches; only the rows given are read. Main thread only.
namespace PaneFinders {

using Rows = std::vector<TaskListRow>;

// The position of the first to-do row titled `title`.
std::optional<int> rowIndex(const QString& title, const Rows& rows);
// The positions of every to-do row titled `title`, in order.
std::vector<int> rowIndices(const QString& title, const Rows& rows);
// The positions of the to-do rows whose titles are among `titles`.
std::vector<int> rowIndices(const QSet<QString>& titles, const Rows& rows);
std::optional<QString> taskID(const QString& title, const Rows& rows);
// For each title, the id of the first to-do row so titled; titles without
// a row are passed over, repeats are kept.
QStringList rowIDs(const QStringList& titles, const Rows& rows);
// The ids of the to-do rows whose titles are among `titles`, in row order.
QStringList rowIDs(const QSet<QString>& titles, const Rows& rows);
// A row as a check reads it: its to-do's title, "-" for any other row, and
// " (hidden)" after a row the table hides.
QString rowLabel(int row, const Rows& rows, const std::set<int>& hidden);
QStringList rowLabels(const Rows& rows, const std::set<int>& hidden);

// The sidebar's shown rows, top to bottom, as nodes.
std::vector<SidebarNode> sidebarNodes(const SidebarViewController& sidebar);
std::optional<SidebarNode> sidebarNode(const QString& title, const std::vector<SidebarNode>& nodes);
// A private or shared folder only.
std::optional<SidebarNode> folderNode(const QString& title, const std::vector<SidebarNode>& nodes);

std::optional<detail::AssignChoice> member(const QString& name, const std::vector<detail::AssignChoice>& choices);
// The chip whose item in the add field's choices menu has that title.
std::optional<AddChoices::Chip> chipByMenuTitle(const QString& title, const std::vector<AddChoices::Chip>& chips);

// The titles of the to-dos whose rows show the context menu's ring.
QStringList menuTargetTitles(const TaskListViewController& tasks);
// Takes the ring away, redrawing the rows that showed it.
void clearMenuRing(TaskListViewController& tasks);

} // namespace PaneFinders
} // namespace tf::app
