#pragma once

#include "core/present/PathSegment.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <vector>

// The vector marks every pane draws the same way.
namespace tf::app {

// The check mark of every tick box: a diagonal cross with rounded arm ends,
// from a fixed figure on a 24-unit grid scaled by the width ÷ 24 (the height
// is not looked at), placed at the rectangle's top-left corner.
QPainterPath roundedCrossPath(const QRectF& rect);

// Scales by `scale` and turns by `degrees` (clockwise on screen) about the
// centre of the path's bounds; scale 1 and 0 degrees leave the path as it is.
void transformAroundCenter(QPainterPath& path, double scale, double degrees);

// The five-pointed star of the star ribbons in a square, its 24-unit grid
// counted down from the square's top edge.
QPainterPath ribbonStarPath(const QRectF& rect);

// An outline of the core's segments through a mapping of their points; a
// quadratic piece becomes the cubic through the same control point.
QPainterPath segmentPath(const std::vector<PathSegment::Segment>& segments,
                         const std::function<QPointF(double x, double y)>& map);

} // namespace tf::app
