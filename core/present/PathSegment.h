#pragma once

#include <QString>

#include <variant>
#include <vector>

namespace tf {

// Outline steps of the vector shapes the core hands to the drawing code: the
// star ribbons and the agent hexagon. y grows downwards.
namespace PathSegment {

struct Move {
    double x = 0, y = 0;
    bool operator==(const Move&) const = default;
};
struct Line {
    double x = 0, y = 0;
    bool operator==(const Line&) const = default;
};
// A quadratic curve from the current point: control point, then end point.
struct Quad {
    double cx = 0, cy = 0, x = 0, y = 0;
    bool operator==(const Quad&) const = default;
};
struct Cubic {
    double c1x = 0, c1y = 0, c2x = 0, c2y = 0, x = 0, y = 0;
    bool operator==(const Cubic&) const = default;
};
struct Close {
    bool operator==(const Close&) const = default;
};

// Equal when the case and every value are equal.
using Segment = std::variant<Move, Line, Quad, Cubic, Close>;

// One visitor made of several lambdas, one per case.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};

// A whole number without a decimal point, any other value in the shortest
// decimal form that reads back as the same double.
QString number(double value);
// SVG path data: the letter, then the numbers separated by single spaces,
// segments written one after the other.
QString svg(const std::vector<Segment>& segments);

} // namespace PathSegment
} // namespace tf
