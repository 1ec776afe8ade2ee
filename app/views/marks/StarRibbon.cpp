#include "app/views/marks/StarRibbon.h"

#include "app/shell/ThemeColor.h"
#include "app/views/marks/ShapePaths.h"
#include "core/present/ActionMotion.h"
#include "core/present/RibbonPath.h"
#include "kit/drawing/BottomUp.h"
#include "kit/drawing/ContentFrames.h"
#include "kit/drawing/FillLayer.h"
#include "kit/drawing/RowBands.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTransform>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tf::app {
namespace {

const QString ribbonKey = QStringLiteral("ribbon");

// The ribbon's outline sits 6 pixels in from the image's left edge.
constexpr double ribbonLeft = 6;

// Device rows of a band of the star: its outline crosses a row in up to
// eight places, each a few partly covered pixels.
constexpr int starBandRows = 3;

QColor fadedBy(QColor color, double factor)
{
    color.setAlphaF(float(color.alphaF() * factor));
    return color;
}

// The first 110 ms of the motion are drawn eased in from 25 ms.
double drawnTime(double t)
{
    return t < 110 ? 25 + 85 * (t / 110) * (t / 110) : t;
}

qreal frameScale(const QWidget& view)
{
    if (view.windowHandle() || view.window()->windowHandle()) {
        return view.devicePixelRatioF();
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        return screen->devicePixelRatio();
    }
    return 2;
}

// The moments a play shows: `count` frames over the `remaining` seconds
// from `first`, at a pixel ratio.
struct Moments {
    double first;
    double remaining;
    int count;
    qreal scale;
};

// Each frame is drawn as it is first shown: drawn all at once, a star's
// frames took a few milliseconds of the tick that starts its motion.
kit::LazyFrames drawFrames(const Palette& palette, const RibbonImageMaker& draw, const Moments& moments)
{
    return kit::LazyFrames(std::size_t(moments.count), [palette, draw, moments](std::size_t i) {
        const double t = (double(i) * moments.remaining / moments.count + moments.first) * 1000;
        return draw(palette, drawnTime(t)).render(moments.scale);
    });
}

// A star begun as long ago as the last one, to the millisecond, in the same
// look, colours and pixel ratio shows the same pictures: they are drawn once
// and shared. A few sets are kept, the latest first.
kit::LazyFrames keptFrames(const QString& look, const Palette& palette, const RibbonImageMaker& draw,
                           const Moments& moments)
{
    static std::vector<std::pair<QString, kit::LazyFrames>> kept;
    const QString key = QStringList{look, palette.colors.ribbon, palette.colors.onRibbon,
                                    QString::number(moments.scale, 'g', 17), QString::number(moments.first, 'g', 17),
                                    QString::number(moments.remaining, 'g', 17), QString::number(moments.count)}
                            .join(QLatin1Char('/'));
    const auto found = std::find_if(kept.begin(), kept.end(), [&](const auto& entry) { return entry.first == key; });
    if (found != kept.end()) {
        std::rotate(kept.begin(), found, found + 1);
        return kept.front().second;
    }
    kept.insert(kept.begin(), {key, drawFrames(palette, draw, moments)});
    if (kept.size() > 6) {
        kept.pop_back();
    }
    return kept.front().second;
}

} // namespace

void fillAnimatedStar(QPainter& painter, QPainterPath star, const QColor& color, double elapsed, double lineWidth)
{
    const ActionMotion motion(elapsed);
    transformAroundCenter(star, motion.starScale(), kit::BottomUp::turn(-motion.starTurn()));
    const QColor ink = fadedBy(color, motion.starOpacity());
    const auto draw = [&](QPainter& into) {
        into.setRenderHint(QPainter::Antialiasing);
        into.setPen(QPen(ink, lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        into.setBrush(ink);
        into.drawPath(star);
    };
    // An opaque star is blended on the painting thread as it is. Fading in,
    // the star and its outline are translucent fills: drawn in bands of
    // rows, neither waits for Qt's thread pool.
    if (ink.alpha() == 255 && painter.opacity() == 1.0) {
        painter.save();
        draw(painter);
        painter.restore();
        return;
    }
    const QRectF bounds = star.boundingRect().adjusted(-lineWidth, -lineWidth, lineWidth, lineWidth);
    kit::RowBands::paint(painter, bounds, starBandRows, lineWidth, draw);
}

void drawStarRibbon(QPainter& painter, const QColor& color, const QColor& background, const QRectF& rect,
                    double progress)
{
    const kit::BottomUp up(rect);
    const double m = up.maxY();
    QPainterPath ribbon = segmentPath(RibbonPath::rowOutline(), [&](double x, double y) {
        return up.point(x + ribbonLeft, m - y);
    });
    const ActionMotion motion(progress);
    const double stretch = motion.stretch(ribbon.boundingRect().height(), rect.height() - RibbonPath::rowHeight);
    const double top = up.y(m);
    ribbon = QTransform().translate(0, top).scale(1, stretch).translate(0, -top).map(ribbon);

    // Laid as an image of its own, the cloth's fill never waits for Qt's pool.
    const QColor cloth = fadedBy(color, motion.clothOpacity());
    kit::FillLayer layer;
    layer.paint(painter, QRectF(ribbon.boundingRect().toAlignedRect()), QString(), [&](QPainter& into) {
        into.setRenderHint(QPainter::Antialiasing);
        into.fillPath(ribbon, cloth);
    });

    const double side = RibbonPath::rowStarSide;
    const QRectF square = up.rect(ribbonLeft + RibbonPath::rowStarOrigin.x, m - RibbonPath::rowStarOrigin.y - side, side, side);
    fillAnimatedStar(painter, ribbonStarPath(square), background, progress, RibbonPath::rowStarStroke);
}

kit::DrawnImage unstarredRibbonImage(const QColor& color)
{
    return {ribbonImageSize, QStringLiteral("Star"), [color](QPainter& painter, const QRectF& rect) {
                const kit::BottomUp up(rect);
                const double side = RibbonPath::rowPlainStar;
                const QRectF square = up.rect(8.5, up.maxY() - 12.5 - side, side, side);
                painter.save();
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(QPen(color, RibbonPath::rowPlainStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                painter.setBrush(color);
                painter.drawPath(ribbonStarPath(square));
                painter.restore();
            }};
}

kit::DrawnImage starRibbonImage(const QColor& color, const QColor& background, double progress)
{
    return {ribbonImageSize, QStringLiteral("Starred"), [=](QPainter& painter, const QRectF& rect) {
                drawStarRibbon(painter, color, background, rect, progress);
            }};
}

void playStarRibbon(const std::optional<QDateTime>& since, const QDateTime& now, QWidget* view,
                    const Palette& palette, const RibbonImageMaker& draw, const MotionContext& motion,
                    const QString& look)
{
    if (!view) {
        return;
    }
    kit::ContentFrames::remove(view, ribbonKey);
    if (!since || motion.reduceMotion()) {
        return;
    }
    const double elapsed = static_cast<double>(since->msecsTo(now)) / 1000;
    double remaining = ActionMotion::duration;
    double first = 0;
    if (elapsed >= 0) {
        remaining = ActionMotion::duration - elapsed;
        first = elapsed;
        if (remaining <= 1.0 / 60) {
            return;
        }
    }
    const Moments moments{first, remaining, int(std::ceil(60 * remaining)), frameScale(*view)};
    kit::LazyFrames frames = look.isEmpty() ? drawFrames(palette, draw, moments)
                                            : keptFrames(look, palette, draw, moments);
    // A picture that cannot be drawn (an empty size) leaves the view its own.
    if (frames.empty() || frames.front().isNull()) {
        return;
    }
    kit::ContentFrames::playDrawn(view, ribbonKey, std::move(frames), Clock::Duration(std::llround(remaining * 1000)),
                                  *motion.clock);
}

void playStarRibbonInRow(const std::optional<QDateTime>& since, const QDateTime& now, QWidget* view,
                         const Palette& palette, const MotionContext& motion)
{
    playStarRibbon(since, now, view, palette, [](const Palette& p, double progress) {
        return starRibbonImage(themeColor(p.colors.ribbon), themeColor(p.colors.onRibbon), progress);
    }, motion, QStringLiteral("row"));
}

} // namespace tf::app
