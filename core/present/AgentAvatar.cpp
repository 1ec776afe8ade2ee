/*
 * Supplies the still parts of an agent's avatar: its outline as path text or segments, the offset
 * that sets its animation loop apart, the tests for whether it animates, and its spoken label. The
 * placed outline is computed from the one held in the design square, and both fixed forms are
 * built once, on first use, and returned by reference.
 */
#include "core/present/AgentAvatar.h"

#include "core/model/values/StableHash.h"
#include "core/model/values/Text.h"
#include "core/present/NameWords.h"

namespace tf::AgentAvatar {

using namespace PathSegment;

// Must describe the same shape as the segments in hexagon(), so change both together. From (18.66,
// 13), "q0 2-1.73 3" has its control point at (18.66, 15) and ends at (16.93, 16), the first Quad
// there.
const QString& hexagonPath()
{
    static const QString path = QStringLiteral(
        "M18.66 13q0 2-1.73 3l-5.2 3q-1.73 1-3.46 0l-5.2-3q-1.73-1-1.73-3l0-6q0-2 1.73-3l5.2-3q1.73-1 3.46 0l5.2 3q1.73 1 1.73 3z");
    return path;
}

// Six Quads round the corners and five Lines draw sides; Close draws the sixth side, from (18.66,
// 7) back to (18.66, 13).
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
    // Scales first, then shifts: with side 10 at x 5, 18.66 becomes 9.33 and then 14.33.
    const double s = side / 20;
    const auto px = [&](double v) { return v * s + x; };
    const auto py = [&](double v) { return v * s + y; };
    std::vector<Segment> out;
    out.reserve(hexagon().size());
    for (const Segment& segment : hexagon()) {
        // The design outline has no Cubic, but std::visit needs a handler for each kind of
        // segment.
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

double phase(const QString& agent, const std::optional<QString>& task)
{
    // The space keeps pairs apart that would otherwise join to the same text, such as "ag-1" with
    // "2" and "ag-" with "12".
    const QString text = task ? agent + u' ' + *task : agent;
    // The remainder of a million gives six decimals below 1: 673983 becomes 0.673983.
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
        // Case is ignored and a mere prefix is enough, so "Annabel" gets no "Ann's". An owner of
        // spaces only has no words and adds nothing.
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
