#pragma once

#include "core/present/PathSegment.h"

#include <QString>

#include <vector>

namespace tf {

// An agent is drawn as a rounded hexagon standing on a point, in a 20 by 20
// design square (x to the right, y downwards).
namespace AgentAvatar {

using Segment = PathSegment::Segment;

// The outline as path text with relative commands.
const QString& hexagonPath();
// The same outline as 13 absolute segments in the design square.
const std::vector<Segment>& hexagon();
// The distance of the flat left and right sides from the square's edges.
inline constexpr double hexagonInset = 1.34;

// The outline scaled to `side` and placed with its square's top left at (x, y).
std::vector<Segment> hexagon(double x, double y, double side);

} // namespace AgentAvatar
} // namespace tf
