#pragma once

#include "app/shell/Palette.h"
#include "app/views/marks/MotionContext.h"
#include "core/present/ActionMotion.h"
#include "core/present/PathSegment.h"
#include "kit/drawing/DrawnImage.h"

#include <QColor>
#include <QDateTime>
#include <QPainterPath>
#include <QRectF>

#include <optional>
#include <vector>

class QPainter;
class QWidget;

// The detail pane's star: a bookmark ribbon 26 wide hanging along the
// pane's right edge with a star on it, and the plain star shown while the
// to-do is not starred. The row's ribbon (app/shell/marks) is another shape;
// the two share only the star, its motion and the player.
namespace tf::app::detail {

// The ribbon's design box, in pixels.
inline constexpr QSizeF ribbonDesignSize{26, 51};

// Segments designed in the 26 × 51 box (y down from its top edge) stretched
// to `rect`.
QPainterPath ribbonPath(const std::vector<PathSegment::Segment>& segments, const QRectF& rect);

// The star on the ribbon, for the ribbon's strip.
QPainterPath ribbonStarPath(const QRectF& strip);
// Its outline's width for that strip.
double ribbonStarStroke(const QRectF& strip);

// Draws the ribbon at the right edge of `rect`, as tall as `rect`, at a
// moment of the star motion: it fades in from 20 to 65 ms while it drops
// from its top edge; the star on it (when a colour is given) springs in
// unstretched.
void drawStarRibbon(QPainter& painter, const QColor& color, const std::optional<QColor>& starColor,
                    const QRectF& rect, const ActionMotion& motion);

// The star shown while a to-do is not starred: at least 24 wide, 51 high,
// a 24-pixel star 16 below the top at the right edge; reads as "Star".
kit::DrawnImage starBadgeImage(const QColor& color, double width);

// The starred ribbon, 26 × 51, in the palette's ribbon colours at a moment
// of the motion; reads as "Starred".
kit::DrawnImage detailStarImage(const Palette& palette, const ActionMotion& motion);

// Plays the star motion begun at `since` on the pane's star button.
void playStarRibbonInDetail(const std::optional<QDateTime>& since, const QDateTime& now, QWidget* button,
                            const Palette& palette, const MotionContext& motion);

} // namespace tf::app::detail
