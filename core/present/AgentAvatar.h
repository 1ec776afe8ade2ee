#pragma once

#include "core/present/AgentWorkStatus.h"
#include "core/present/PathSegment.h"

#include <QDateTime>
#include <QRectF>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace tf {

// An agent is drawn as a rounded hexagon standing on a point, in a 20 by 20
// design square (x to the right, y downwards), with two eyes that show what
// it does about the to-do: at rest, queued (glancing and blinking) or working
// (turning half a circle, pausing, turning again). The eyes are pure
// functions of time, so the drawing code only runs a clock.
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

// Seconds of one loop of the queued and of the working eyes.
inline constexpr double queuedLoop = 4.6;
inline constexpr double workingLoop = 1.38;

// One eye, a rounded rectangle about its centre.
struct Eye {
    double cx = 0, cy = 0, halfWidth = 0, halfHeight = 0, radius = 0;

    QRectF rect() const;
    bool operator==(const Eye&) const = default;
};
// The left eye (x 7.35 at rest), then the right one.
using Eyes = std::array<Eye, 2>;

// Working eyes are round dots; queued and resting eyes upright pills.
Eyes stillEyes(const std::optional<AgentWorkStatus>& status);
// The eyes `t` seconds into the animation clock; `phase` (0 to 1) shifts the
// loop so that avatars of one agent on different to-dos run out of step.
// Without a status or with reduced motion they are the still set.
Eyes eyes(const std::optional<AgentWorkStatus>& status, double t, bool reducedMotion, double phase);
// Fixed for one agent on one to-do, from the agent's id and the to-do's.
double phase(const QString& agent, const std::optional<QString>& task);

bool animates(const std::optional<AgentWorkStatus>& status, bool reducedMotion);
// Only live work moves: working, strictly before live-until, motion allowed.
bool moves(const std::optional<AgentWorkStatus>& status, const std::optional<QDateTime>& liveUntil,
    const QDateTime& at, bool reducedMotion);

// The accessible label: the agent's name after its owner's first word and
// "'s " unless the name already begins with that word, with the status.
QString label(const QString& agent, const std::optional<QString>& owner, const std::optional<AgentWorkStatus>& status);

} // namespace AgentAvatar
} // namespace tf
