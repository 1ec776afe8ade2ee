/*
 * Builds the area an avatar may paint: a square reaching six pixels beyond it on each side, less
 * the next avatar's shape, which is a circle or, for an agent, a widened hexagon.
 */
#include "app/tasks/header/PresenceCutOut.h"

#include "app/views/people/AgentAvatarDrawing.h"

#include <QPainterPathStroker>

namespace tf::app {

namespace {

// How far beyond the avatar the kept shape reaches.
constexpr double reach = 6;

QPainterPath cutShape(bool nextIsAgent, const AvatarStack& stack)
{
    QPainterPath cut;
    if (!nextIsAgent) {
        const AvatarStack::Square square = stack.cut();
        cut.addEllipse(QRectF(square.x, square.y, square.side, square.side));
        return cut;
    }
    const QPainterPath hexagon = cgPath(stack.nextOutline(AvatarStack::Shape::hexagon), 0, 0);
    QPainterPathStroker stroker;
    // A stroke lies half on each side of its outline, so a gap of 2 needs a pen of 4 to reach 2
    // outward.
    stroker.setWidth(2 * stack.gap);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    cut = hexagon.united(stroker.createStroke(hexagon));
    cut.setFillRule(Qt::WindingFill);
    return cut;
}

} // namespace

QPainterPath presenceCutOut(bool nextIsAgent, const AvatarStack& stack)
{
    QPainterPath kept;
    kept.addRect(QRectF(-reach, -reach, stack.size + 2 * reach, stack.size + 2 * reach));
    return kept.subtracted(cutShape(nextIsAgent, stack));
}

} // namespace tf::app
