#pragma once

#include <QJsonObject>

class QWidget;

namespace tf::app {

// Where the torn-off activity window draws its first line and row, for the
// report: rectangles as [x, y, width, height] in the window's coordinates
// counted from its bottom left, y upwards. The desktop draws the title bar
// and its close button outside the window's own area, so the title bar
// ends at the window's top and the close button reads as four zeros. An
// empty object unless `window` holds an activity feed. Main thread only.
QJsonObject activityWindowFacts(QWidget* window);

} // namespace tf::app
