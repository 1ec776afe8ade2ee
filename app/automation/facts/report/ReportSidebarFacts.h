#pragma once

#include <QJsonObject>

namespace tf::app {

class SidebarViewController;

// The report's sidebar keys: "sidebar" (the top-level titles),
// "sidebar_rows" (every row's title, in row order) and "sidebar_icons"
// (each row's icon by title, the first row of a title winning). Empty
// without a sidebar. Main thread only.
QJsonObject reportSidebarFacts(const SidebarViewController* sidebar);

} // namespace tf::app
