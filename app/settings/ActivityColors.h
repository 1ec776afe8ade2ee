#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace tf::app {

// The feed's see-through inks follow the window's light or dark look by
// themselves: white on a dark ground, black on a light one.
QColor translucentInk(double darkAlpha, double lightAlpha);
// The line joining a day's events and a comment's connector.
QColor activityLineColor();
// Cards and bubbles.
QColor activityCardColor();
// An unticked box.
QColor activityBoxColor();

// The rounded ground of a card or bubble; a done card's is fainter.
void drawActivityCard(QPainter& painter, const QRectF& rect, bool done);

} // namespace tf::app
