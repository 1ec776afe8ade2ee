#pragma once

#include "core/present/PathSegment.h"

#include <QString>

#include <array>
#include <vector>

namespace tf {

// The star ribbon that marks a starred to-do: the detail pane's, the narrow
// detail view's and the task rows', each in its own box with y downwards.
namespace RibbonPath {

using Segment = PathSegment::Segment;

struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

// The detail pane's ribbon, 26 by 51, and the star drawn on it.
const std::vector<Segment>& outline();
const std::array<Point, 10>& star();
inline constexpr double starStroke = 0.6;

QString svg(const std::vector<Segment>& segments);
// The outline as SVG path data.
const QString& svg();
// The star as a closed polygon.
const QString& starSVG();

// The task rows' ribbon, 24 by 39.
inline constexpr double rowWidth = 24;
inline constexpr double rowHeight = 39;
inline constexpr double rowInset = 8;
inline constexpr double rowStarSide = 15.816;
inline constexpr Point rowStarOrigin{4.089999999999999, 12.35};
inline constexpr double rowStarStroke = 0.9885;
inline constexpr double rowPlainStar = 19;
inline constexpr double rowPlainStroke = 1.425;
const std::vector<Segment>& rowOutline();
// The narrow detail view's ribbon, 26 by 48.
const std::vector<Segment>& phoneOutline();

} // namespace RibbonPath
} // namespace tf
