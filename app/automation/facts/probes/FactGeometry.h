#pragma once

#include <QPointF>
#include <QRect>

class QWidget;

namespace tf::app {

// Where a view sits in its window, for the facts. The window's content
// view is what the window holds below its bars (a main window's central
// widget); the window itself is its frame view. Positions are the
// toolkit's, from the window's top left, y downwards. Main thread only.
namespace FactGeometry {

// The content view of `window`, or none.
QWidget* contentView(QWidget* window);
// The part of the window its bars leave to the content, in the window.
QRect contentLayoutRect(QWidget& window);
// Whether the view hangs in a window that is shown.
bool inWindow(const QWidget* view);
// In a window, and neither the view nor a view above it is hidden (the
// window's own state aside).
bool shownInWindow(const QWidget* view);
// The centre of the view's bounds, in its window.
QPointF centreInWindow(const QWidget& view);

} // namespace FactGeometry
} // namespace tf::app
