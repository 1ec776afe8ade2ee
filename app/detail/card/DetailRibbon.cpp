/*
 * Draws the detail pane's star, both as a ribbon carrying a star and as a plain star, and hands
 * each out as an image whose drawing closure runs later. Shapes arrive in a 26 × 51 design box,
 * and one mapping fits them to a strip, so outline and star stay aligned at other heights. For the
 * animation, the shared player calls back with a moment and gets a fresh ribbon image for it.
 */
#include "app/detail/card/DetailRibbon.h"

#include "app/shell/ThemeColor.h"
#include "app/views/marks/ShapePaths.h"
#include "app/views/marks/StarRibbon.h"
#include "core/present/RibbonPath.h"
#include "kit/drawing/BottomUp.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>

namespace tf::app::detail {
namespace {

constexpr double designWidth = 26;
constexpr double designHeight = 51;
constexpr double badgeStar = 24;
constexpr double badgeStarTop = 16;

QColor fadedBy(QColor color, double factor)
{
    // Scales the alpha the colour already has: 0.5 at a factor of 0.5 becomes 0.25.
    color.setAlphaF(float(color.alphaF() * factor));
    return color;
}

} // namespace

QPainterPath ribbonPath(const std::vector<PathSegment::Segment>& segments, const QRectF& rect)
{
    const kit::BottomUp up(rect);
    const double sx = rect.width() / designWidth;
    const double sy = rect.height() / designHeight;
    return segmentPath(segments, [&](double x, double y) { return up.point(up.minX() + x * sx, up.maxY() - y * sy); });
}

QPainterPath ribbonStarPath(const QRectF& strip)
{
    std::vector<PathSegment::Segment> segments;
    const auto& star = RibbonPath::star();
    segments.reserve(star.size() + 1);
    segments.emplace_back(PathSegment::Move{star.front().x, star.front().y});
    for (std::size_t i = 1; i < star.size(); ++i) {
        segments.emplace_back(PathSegment::Line{star[i].x, star[i].y});
    }
    segments.emplace_back(PathSegment::Close{});
    return ribbonPath(segments, strip);
}

double ribbonStarStroke(const QRectF& strip)
{
    // Follows the width alone, so a taller strip keeps the same line width.
    return strip.width() * RibbonPath::starStroke / designWidth;
}

void drawStarRibbon(QPainter& painter, const QColor& color, const std::optional<QColor>& starColor,
                    const QRectF& rect, const ActionMotion& motion)
{
    const QRectF strip(rect.right() - designWidth, rect.top(), designWidth, rect.height());
    QPainterPath ribbon = ribbonPath(RibbonPath::outline(), strip);
    const double stretch = motion.stretch(ribbon.boundingRect().height(), 0);
    const double top = strip.top();
    // QTransform applies the last call first: the top edge moves to 0, the height is scaled, then
    // it moves back. Scaling without the shifts would also move the top edge.
    ribbon = QTransform().translate(0, top).scale(1, stretch).translate(0, -top).map(ribbon);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ribbon, fadedBy(color, motion.clothOpacity()));
    painter.restore();

    if (starColor) {
        fillAnimatedStar(painter, ribbonStarPath(strip), *starColor, motion.ms, ribbonStarStroke(strip));
    }
}

kit::DrawnImage starBadgeImage(const QColor& color, double width)
{
    const QSizeF size(std::max(badgeStar, width), designHeight);
    return {size, QStringLiteral("Star"), [color](QPainter& painter, const QRectF& rect) {
                const kit::BottomUp up(rect);
                // The qualified call below takes the star path of tf::app. The function of the
                // same name in this file would squeeze the square by 24/26 across and 24/51 down.
                const QRectF square = up.rect(rect.right() - badgeStar, up.maxY() - badgeStarTop - badgeStar,
                                              badgeStar, badgeStar);
                painter.save();
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
                painter.setBrush(color);
                painter.drawPath(app::ribbonStarPath(square));
                painter.restore();
            }};
}

kit::DrawnImage detailStarImage(const Palette& palette, const ActionMotion& motion)
{
    const QColor ribbon = themeColor(palette.colors.ribbon);
    const QColor star = themeColor(palette.colors.onRibbon);
    // Captures colours and motion by value, since the drawing can run after the arguments are
    // gone.
    return {ribbonDesignSize, QStringLiteral("Starred"), [=](QPainter& painter, const QRectF& rect) {
                drawStarRibbon(painter, ribbon, star, rect, motion);
            }};
}

void playStarRibbonInDetail(const std::optional<QDateTime>& since, const QDateTime& now, QWidget* button,
                            const Palette& palette, const MotionContext& motion)
{
    playStarRibbon(since, now, button, palette, [](const Palette& p, double progress) {
        return detailStarImage(p, ActionMotion(progress));
    }, motion, QStringLiteral("detail"));
}

} // namespace tf::app::detail
