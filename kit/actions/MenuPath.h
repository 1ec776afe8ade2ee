#pragma once

#include <QList>
#include <QStringList>

class QAction;

namespace tf::kit {

// The item at the end of a path of titles through a menu: each title is
// looked for, exactly, among the items reached so far (the first match
// wins), the next among that item's submenu. None for an empty path, a
// title nothing bears, or a path that goes on past an item without a
// submenu.
QAction* menuItemAtPath(const QList<QAction*>& items, const QStringList& path);

} // namespace tf::kit
