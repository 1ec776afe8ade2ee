/*
 * Turns fixed figures and the core's segments into painter paths in the caller's coordinates. The
 * cross and the star scale their 24-unit points by the rectangle's width, while segments go
 * through the caller's mapping. Quadratic pieces of the cross and of segments share one helper
 * that continues from the path's current point, so pieces must be added in order.
 */
#include "app/views/marks/ShapePaths.h"

#include "kit/drawing/BottomUp.h"

#include <QTransform>

#include <array>
#include <optional>

namespace tf::app {
namespace {

// Without a control point the entry is a straight line to `end`, with one a quadratic bend.
struct CrossEntry {
    std::optional<QPointF> control;
    QPointF end;
};

// Each arm end is a quadratic bend through its control point.
const std::array<CrossEntry, 20>& crossFigure()
{
    // The first entry only gives the starting point. Closing the path draws the last edge, from
    // (12, 9.74) back to (15.15, 6.59).
    static const std::array<CrossEntry, 20> figure{{
        {std::nullopt, {15.15, 6.59}},
        {QPointF(15.47, 6.27), {15.79, 6.59}},
        {std::nullopt, {17.41, 8.21}},
        {QPointF(17.73, 8.53), {17.41, 8.85}},
        {std::nullopt, {14.26, 12}},
        {std::nullopt, {17.41, 15.15}},
        {QPointF(17.73, 15.47), {17.41, 15.79}},
        {std::nullopt, {15.79, 17.41}},
        {QPointF(15.47, 17.73), {15.15, 17.41}},
        {std::nullopt, {12, 14.26}},
        {std::nullopt, {8.85, 17.41}},
        {QPointF(8.53, 17.73), {8.21, 17.41}},
        {std::nullopt, {6.59, 15.79}},
        {QPointF(6.27, 15.47), {6.59, 15.15}},
        {std::nullopt, {9.74, 12}},
        {std::nullopt, {6.59, 8.85}},
        {QPointF(6.27, 8.53), {6.59, 8.21}},
        {std::nullopt, {8.21, 6.59}},
        {QPointF(8.53, 6.27), {8.85, 6.59}},
        {std::nullopt, {12, 9.74}},
    }};
    return figure;
}

// Outer tips and inner corners alternate, clockwise from the top tip, with y growing downwards.
constexpr std::array<QPointF, 10> starFigure{{
    {12, 2.8}, {14.8, 8.6}, {21.1, 9.5}, {16.5, 13.9}, {17.6, 20.2},
    {12, 17.2}, {6.4, 20.2}, {7.5, 13.9}, {2.9, 9.5}, {9.2, 8.6},
}};

// The quadratic from the path's current point to `end` through `control`.
void quadTo(QPainterPath& path, const QPointF& control, const QPointF& end)
{
    // Each cubic control point lies two thirds of the way from an end to the quadratic's control,
    // which gives the same curve. With x running 0, 3, 6 (start, control, end) the cubic's
    // controls are at 2 and 4.
    const QPointF from = path.currentPosition();
    path.cubicTo(from + (control - from) * 2.0 / 3.0, end + (control - end) * 2.0 / 3.0, end);
}

} // namespace

QPainterPath roundedCrossPath(const QRectF& rect)
{
    const double g = rect.width() / 24;
    const auto at = [&](const QPointF& p) { return QPointF(rect.left() + p.x() * g, rect.top() + p.y() * g); };
    QPainterPath path;
    path.moveTo(at(crossFigure().front().end));
    for (std::size_t i = 1; i < crossFigure().size(); ++i) {
        const CrossEntry& entry = crossFigure()[i];
        if (entry.control) {
            quadTo(path, at(*entry.control), at(entry.end));
        } else {
            path.lineTo(at(entry.end));
        }
    }
    path.closeSubpath();
    return path;
}

void transformAroundCenter(QPainterPath& path, double scale, double degrees)
{
    if (scale == 1 && degrees == 0) {
        return;
    }
    // This is the middle of the bounds, not of the grid: the star spans y 2.8 to 20.2, so it turns
    // about 11.5, not 12.
    const QPointF m = path.boundingRect().center();
    QTransform transform;
    // QTransform applies the last call to a point first: the centre moves to the origin, the path
    // is scaled and turned there, then moved back.
    transform.translate(m.x(), m.y());
    transform.rotate(degrees);
    transform.scale(scale, scale);
    transform.translate(-m.x(), -m.y());
    path = transform.map(path);
}

// The grid counts down from the top edge: in the square's own bottom-up
// space that is maxY − y·u.
QPainterPath ribbonStarPath(const QRectF& rect)
{
    const kit::BottomUp up(rect);
    const double u = rect.width() / 24;
    QPainterPath path;
    for (const QPointF& p : starFigure) {
        const QPointF at = up.point(up.minX() + p.x() * u, up.maxY() - p.y() * u);
        // The first corner must open the subpath, as a lineTo on an empty path would draw from (0,
        // 0).
        if (path.elementCount() == 0) {
            path.moveTo(at);
        } else {
            path.lineTo(at);
        }
    }
    path.closeSubpath();
    return path;
}

// Just the end and control points are mapped, so curves keep their exact shape only under an
// affine `map`.
QPainterPath segmentPath(const std::vector<PathSegment::Segment>& segments,
                         const std::function<QPointF(double, double)>& map)
{
    using namespace PathSegment;
    QPainterPath path;
    for (const Segment& segment : segments) {
        std::visit(Overloaded{
                       [&](const Move& s) { path.moveTo(map(s.x, s.y)); },
                       [&](const Line& s) { path.lineTo(map(s.x, s.y)); },
                       [&](const Quad& s) { quadTo(path, map(s.cx, s.cy), map(s.x, s.y)); },
                       [&](const Cubic& s) { path.cubicTo(map(s.c1x, s.c1y), map(s.c2x, s.c2y), map(s.x, s.y)); },
                       [&](const Close&) { path.closeSubpath(); },
                   },
                   segment);
    }
    return path;
}

} // namespace tf::app
