/*
 * Places the agent's hexagon and eyes, given in a design square 20 units wide, into any rectangle
 * and paints them. AgentFit holds the scale and origin of the placed square and is the one place
 * where y is mirrored. append() turns a list of segments into a painter path through whatever
 * point mapping it is handed, so the fitted hexagon and the merely shifted outline of cgPath()
 * share it. drawAgentAvatar() paints the hexagon first and the eyes over it.
 */
#include "app/views/people/AgentAvatarDrawing.h"

#include "app/shell/ThemeColor.h"

#include <QPainter>

#include <algorithm>

namespace tf::app {

namespace {

constexpr double designSide = 20;

// The design square placed in a rectangle.
struct AgentFit {
    // x0 and y0 are the top left corner of the placed square, in the rectangle's coordinates.
    double scale = 0, x0 = 0, y0 = 0;
    bool flipped = true;

    AgentFit(const QRectF& rect, bool flipped);
    QPointF map(double x, double y) const;
    QRectF eye(const AgentAvatar::Eye& eye) const;
};

// Appends one outline to `path`, each design point placed by `place`.
template <class Place>
void append(QPainterPath& path, const std::vector<AgentAvatar::Segment>& segments, Place place)
{
    for (const auto& segment : segments) {
        std::visit(PathSegment::Overloaded{
                       [&](const PathSegment::Move& m) { path.moveTo(place(m.x, m.y)); },
                       [&](const PathSegment::Line& l) { path.lineTo(place(l.x, l.y)); },
                       [&](const PathSegment::Quad& q) { path.quadTo(place(q.cx, q.cy), place(q.x, q.y)); },
                       [&](const PathSegment::Cubic& c) {
                           path.cubicTo(place(c.c1x, c.c1y), place(c.c2x, c.c2y), place(c.x, c.y));
                       },
                       [&](const PathSegment::Close&) { path.closeSubpath(); },
                   },
            segment);
    }
}

// A 100 by 40 rectangle at the origin gives scale 40 / 20 = 2, x0 = 50 - 20 = 30 and y0 = 20 - 20
// = 0.
AgentFit::AgentFit(const QRectF& rect, bool flip)
    : scale(std::min(rect.width(), rect.height()) / designSide)
    , x0(rect.center().x() - designSide / 2 * scale)
    , y0(rect.center().y() - designSide / 2 * scale)
    , flipped(flip)
{
}

QPointF AgentFit::map(double x, double y) const
{
    return {x0 + x * scale, y0 + (flipped ? y : designSide - y) * scale};
}

QRectF AgentFit::eye(const AgentAvatar::Eye& e) const
{
    // Mirroring swaps the eye's edges, so the new top comes from its old bottom, cy + halfHeight.
    // With cy 8 and halfHeight 2 the top is 6 when flipped and 20 - 8 - 2 = 10 when not.
    const double top = flipped ? e.cy - e.halfHeight : designSide - e.cy - e.halfHeight;
    return {x0 + (e.cx - e.halfWidth) * scale, y0 + top * scale, 2 * e.halfWidth * scale, 2 * e.halfHeight * scale};
}

} // namespace

QPainterPath agentHexagonPath(const QRectF& rect, bool flipped)
{
    const AgentFit fit(rect, flipped);
    QPainterPath path;
    append(path, AgentAvatar::hexagon(), [&](double x, double y) { return fit.map(x, y); });
    return path;
}

QColor agentEyeColor(bool dark)
{
    return themeColor(dark ? QStringLiteral("#1D2320") : QStringLiteral("#FFFFFF"));
}

void drawAgentEyes(QPainter& painter, const AgentAvatar::Eyes& eyes, const QRectF& rect, bool flipped, bool dark)
{
    const AgentFit fit(rect, flipped);
    QPainterPath path;
    // With the default odd-even rule, a spot where two eyes overlap would be left unpainted.
    path.setFillRule(Qt::WindingFill);
    for (const auto& e : eyes) {
        path.addRoundedRect(fit.eye(e), e.radius * fit.scale, e.radius * fit.scale);
    }
    painter.fillPath(path, agentEyeColor(dark));
}

bool drawAgentAvatar(QPainter& painter, AgentColor color, bool still, bool dark, const QRectF& rect)
{
    // With no active painter nothing is drawn, and the result is true just as after a full
    // drawing.
    if (!painter.isActive()) {
        return true;
    }
    // An image's y grows downwards like the design square's.
    QPainterPath hexagon = agentHexagonPath(rect, true);
    hexagon.setFillRule(Qt::WindingFill);
    painter.fillPath(hexagon, themeColor(color.hex(dark)));
    if (still) {
        drawAgentEyes(painter, AgentAvatar::stillEyes(std::nullopt), rect, true, dark);
    }
    return true;
}

QPainterPath cgPath(const std::vector<AgentAvatar::Segment>& from, double dx, double dy)
{
    QPainterPath path;
    append(path, from, [&](double x, double y) { return QPointF(x + dx, y + dy); });
    return path;
}

} // namespace tf::app
