#pragma once

#include "core/model/rules/AgentColor.h"
#include "core/present/AgentAvatar.h"

#include <QColor>
#include <QPainterPath>
#include <QRectF>

#include <vector>

class QPainter;

namespace tf::app {

// The agent's design square is fitted into a rectangle, scaled by its
// shorter side and centred. Qt's y grows downwards like the design square's,
// so `flipped` is the plain case and the other mirrors y inside the square.

// The hexagon fitted into `rect`.
QPainterPath agentHexagonPath(const QRectF& rect, bool flipped);
// Fills each eye as a rounded rectangle in the eye colour of the look.
void drawAgentEyes(QPainter& painter, const AgentAvatar::Eyes& eyes, const QRectF& rect, bool flipped, bool dark);
QColor agentEyeColor(bool dark);
// A whole agent face: the hexagon in the colour's variant for the look and,
// when `still`, the resting eyes; without `still` the hexagon alone.
bool drawAgentAvatar(QPainter& painter, AgentColor color, bool still, bool dark, const QRectF& rect);
// The outline moved by (dx, dy), neither scaled nor mirrored.
QPainterPath cgPath(const std::vector<AgentAvatar::Segment>& from, double dx, double dy);

} // namespace tf::app
