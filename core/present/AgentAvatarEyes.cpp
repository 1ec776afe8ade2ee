#include "core/present/AgentAvatar.h"

#include <cmath>
#include <numbers>

// The eyes run once per frame for every animated avatar: constant tables at
// rest, a few sines and cosines while they move.
namespace tf::AgentAvatar {

namespace {

constexpr double pi = std::numbers::pi;

double clamp01(double v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// x modulo the loop, in [0, loop).
double intoLoop(double x, double loop)
{
    double m = std::fmod(x, loop);
    if (m < 0)
        m += loop;
    return m;
}

double smooth(double v)
{
    const double c = clamp01(v);
    return c * c * (3 - 2 * c);
}

const Eyes& workingStill()
{
    static const Eyes set{Eye{7.35, 10, 1.3, 1.3, 1.3}, Eye{12.65, 10, 1.3, 1.3, 1.3}};
    return set;
}

const Eyes& queuedStill()
{
    static const Eyes set{Eye{7.35, 9.55, 0.95, 1.9, 0.95}, Eye{12.65, 9.55, 0.95, 1.9, 0.95}};
    return set;
}

// The dots travel half an ellipse about the centre in 0.87 s, then rest.
Eyes workingAt(double x)
{
    const double m = intoLoop(x + 0.49, workingLoop);
    const double u = clamp01(m / 0.87);
    const double theta = pi * (u * u) * (3 - 2 * u);
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    return {Eye{10 - 2.65 * c, 10 - 3.35 * s, 1.3, 1.3, 1.3}, Eye{10 + 2.65 * c, 10 + 3.35 * s, 1.3, 1.3, 1.3}};
}

// A glance, a drift and a blink between m 2.05 and 2.265.
Eyes queuedAt(double x)
{
    const double m = intoLoop(x + 0.62, queuedLoop);
    const double b = 2 * pi * m / 4.6;
    const double c = std::sin(b + 0.24 * std::sin(2 * b - 0.4));
    const double e = 0.38 * std::cos(b + 0.4) + 0.88 * std::sin(2 * b - 0.58);
    const double rise = smooth((m - 2.05) / 0.085);
    const double fall = smooth((m - 2.135) / 0.13);
    const double blink = rise * (1 - fall);
    const double h = 0.98 - 0.41 * blink;
    const double halfWidth = h + 0.62 * blink;
    return {
        Eye{7.35 + 1.95 * c, 9.65 - e + 0.25 * c, halfWidth, h + (1 - blink) * (0.95 - 0.23 * c + 0.12 * e), h},
        Eye{12.65 + 1.95 * c, 9.65 - e - 0.25 * c, halfWidth, h + (1 - blink) * (0.95 + 0.23 * c + 0.12 * e), h},
    };
}

} // namespace

QRectF Eye::rect() const
{
    return QRectF(cx - halfWidth, cy - halfHeight, 2 * halfWidth, 2 * halfHeight);
}

Eyes stillEyes(const std::optional<AgentWorkStatus>& status)
{
    return status == AgentWorkStatus::working ? workingStill() : queuedStill();
}

Eyes eyes(const std::optional<AgentWorkStatus>& status, double t, bool reducedMotion, double phase)
{
    if (!status || reducedMotion)
        return stillEyes(status);
    if (*status == AgentWorkStatus::working)
        return workingAt(t + workingLoop * phase);
    return queuedAt(t + queuedLoop * phase);
}

} // namespace tf::AgentAvatar
