#pragma once

#include "app/shell/Palette.h"
#include "app/views/marks/MotionContext.h"
#include "kit/drawing/DrawnImage.h"

#include <QColor>
#include <QDateTime>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class QPainter;
class QWidget;

// The bookmark ribbon of a starred to-do, hanging from the top of its row
// with a star cut into it, and its motion: on starring the ribbon drops and
// stretches and the star springs in. Times are milliseconds since starring
// began; 320 and more is the settled look.
namespace tf::app {

// Both row images are 38 × 44 pixels.
inline constexpr QSizeF ribbonImageSize{38, 44};

// The empty star shown while a to-do is not starred, 19 pixels wide, 12.5
// below the top edge and 8.5 from the left, in `color`; reads as "Star".
kit::DrawnImage unstarredRibbonImage(const QColor& color);

// The ribbon in `color` with the star in `background` at a moment of the
// motion; reads as "Starred".
kit::DrawnImage starRibbonImage(const QColor& color, const QColor& background, double progress);

// Draws the row's ribbon and its star into `rect` at `progress`: the ribbon
// fades in and stretches down from its top edge by the room below 39
// pixels; the star springs in unstretched.
void drawStarRibbon(QPainter& painter, const QColor& color, const QColor& background, const QRectF& rect,
                    double progress);

// Paints a star path, turned and scaled about its centre, at a moment of the
// motion, filled and outlined (`lineWidth`, round joins) in `color` faded in
// between 100 and 155 ms. The detail pane's ribbon draws its star so too.
void fillAnimatedStar(QPainter& painter, QPainterPath star, const QColor& color, double elapsed, double lineWidth);

// The picture of one moment of the motion for a palette.
using RibbonImageMaker = std::function<kit::DrawnImage(const Palette& palette, double progress)>;

// Plays what is left of the star motion begun at `since` on `view`, as one
// picture per sixtieth of a second at the view's pixel ratio, each drawn when
// it is first shown, over the view's own drawing under the key "ribbon"
// (replacing one running there), the first 110 ms eased in from 25 ms. Plays
// nothing with no start, with reduced motion or with less than a frame left; a
// start in the future plays the whole motion. Afterwards the view draws itself
// (its settled image) again. With a `look`, naming what `draw` draws from the
// palette's ribbon colours alone, the pictures of a play are kept and shown
// again by a play of the same look, colours, pixel ratio and moments; `draw`
// is kept with them to draw those not shown yet, so it holds nothing that may
// go.
void playStarRibbon(const std::optional<QDateTime>& since, const QDateTime& now, QWidget* view,
                    const Palette& palette, const RibbonImageMaker& draw, const MotionContext& motion,
                    const QString& look = QString());

// The task row's ribbon: starRibbonImage with the palette's ribbon and
// star colours.
void playStarRibbonInRow(const std::optional<QDateTime>& since, const QDateTime& now, QWidget* view,
                         const Palette& palette, const MotionContext& motion);

} // namespace tf::app
