#pragma once

#include <QJsonObject>

namespace tf::kit {
class OutlineTable;
}

namespace tf::app {

// For each sidebar row whose add button shows, by its title (a later row
// of the same title replaces an earlier one): {"shared": its shared mark
// shows, "clear": the mark does not overlap the add button}. Reads only
// the cells the outline has made. Main thread only.
QJsonObject sidebarHoverFacts(const kit::OutlineTable& outline);

} // namespace tf::app
