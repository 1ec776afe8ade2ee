#pragma once

#include <QRect>
#include <QSize>

#include <optional>
#include <vector>

// Where a main window opens: its first size on a fresh installation, and a
// saved frame brought back onto a screen when the screen it was on is gone.
// Areas are the screens' available rectangles (without panels and docks).
namespace tf::app::WindowPlacement {

inline constexpr QSize automationSize{1180, 760};
inline constexpr QSize minimumSize{720, 420};
// Without any screen, the first size is as if on a 1440 × 900 one.
inline constexpr QSize noScreenSize{1296, 810};
inline constexpr QSize largestFirstSize{1400, 880};
// Of a saved frame at least this much must be on a screen for it to stay.
inline constexpr QSize visibleEnough{100, 40};

// 90 % of the primary screen's available size, at most 1400 × 880.
QSize firstSize(const std::optional<QRect>& primaryArea);
// `size` centred in `area` (at the origin without an area).
QRect centred(QSize size, const std::optional<QRect>& area);
// `frame` where it is when enough of it is on one of `areas` (made no larger
// than the area that shows most of it, and moved inside it then); otherwise
// fitted into and centred on the primary area (the first area when there is
// no primary).
QRect ontoScreens(const QRect& frame, const std::vector<QRect>& areas, const std::optional<QRect>& primaryArea);

} // namespace tf::app::WindowPlacement
