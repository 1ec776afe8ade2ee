#include "core/present/AgentAvatar.h"

#include "core/model/values/StableHash.h"
#include "core/model/values/Text.h"
#include "core/present/NameWords.h"

#include <cmath>

namespace tf::AgentAvatar {

using namespace PathSegment;

const QString& hexagonPath()
{
    static const QString path = QStringLiteral(
        "M18.66 13q0 2-1.73 3l-5.2 3q-1.73 1-3.46 0l-5.2-3q-1.73-1-1.73-3l0-6q0-2 1.73-3l5.2-3q1.73-1 3.46 0l5.2 3q1.73 1 1.73 3z");
    return path;
}

const std::vector<Segment>& hexagon()
{
    static const std::vector<Segment> segments{
        Move{18.66, 13},
        Quad{18.66, 15, 16.93, 16},
        Line{11.73, 19},
        Quad{10, 20, 8.27, 19},
        Line{3.07, 16},
        Quad{1.34, 15, 1.34, 13},
        Line{1.34, 7},
        Quad{1.34, 5, 3.07, 4},
        Line{8.27, 1},
        Quad{10, 0, 11.73, 1},
        Line{16.93, 4},
        Quad{18.66, 5, 18.66, 7},
        Close{},
    };
    return segments;
}

std::vector<Segment> hexagon(double x, double y, double side)
{
    const double s = side / 20;
    const auto px = [&](double v) { return v * s + x; };
    const auto py = [&](double v) { return v * s + y; };
    std::vector<Segment> out;
    out.reserve(hexagon().size());
    for (const Segment& segment : hexagon()) {
        out.push_back(std::visit(Overloaded{
                                     [&](const Move& m) -> Segment { return Move{px(m.x), py(m.y)}; },
                                     [&](const Line& l) -> Segment { return Line{px(l.x), py(l.y)}; },
                                     [&](const Quad& q) -> Segment { return Quad{px(q.cx), py(q.cy), px(q.x), py(q.y)}; },
                                     [&](const Cubic& c) -> Segment {
                                         return Cubic{px(c.c1x), py(c.c1y), px(c.c2x), py(c.c2y), px(c.x), py(c.y)};
                                     },
                                     [](const Close&) -> Segment { return Close{}; },
                                 },
            segment));
    }
    return out;
}

} // namespace tf::AgentAvatar

namespace tf::AgentAvatar {

namespace {

constexpr double pi = 3.14159265358979323846;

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

double phase(const QString& agent, const std::optional<QString>& task)
{
    const QString text = task ? agent + u' ' + *task : agent;
    return static_cast<double>(StableHash::fnv1a(text) % 1'000'000) / 1'000'000;
}

bool animates(const std::optional<AgentWorkStatus>& status, bool reducedMotion)
{
    return status && !reducedMotion;
}

bool moves(const std::optional<AgentWorkStatus>& status, const std::optional<QDateTime>& liveUntil,
    const QDateTime& at, bool reducedMotion)
{
    return status == AgentWorkStatus::working && liveUntil && at < *liveUntil && !reducedMotion;
}

QString label(const QString& agent, const std::optional<QString>& owner, const std::optional<AgentWorkStatus>& status)
{
    QString base = agent;
    if (owner) {
        const QStringList words = NameWords::spaceWords(*owner);
        if (!words.isEmpty() && !Text::lowercased(agent).startsWith(Text::lowercased(words.front())))
            base = words.front() + QStringLiteral("'s ") + agent;
    }
    if (!status)
        return base;
    if (*status == AgentWorkStatus::working)
        return base + QStringLiteral(", working");
    return QStringLiteral("Waiting for ") + base;
}

} // namespace tf::AgentAvatar
