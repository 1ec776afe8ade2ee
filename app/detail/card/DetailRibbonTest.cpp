/*
 * Checks the ribbon and badge by rendering them and probing pixels, plus one test on the bare
 * path. Most tests go through one helper that draws a red ribbon, optionally with a blue star, at
 * a chosen millisecond, so colour tells the two apart. Expected numbers are design units scaled to
 * the rectangle in use. The last test saves picture strips for light and dark.
 */
#include "app/detail/card/DetailRibbon.h"

#include "core/present/RibbonPath.h"
#include "testing/app/Gallery.h"
#include "testing/app/WidgetPixels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::app;
using namespace tf::testing;

namespace {

// Image pixels per logical pixel. The averaging probes are given logical coordinates, while
// pixelBounds answers in image pixels and has to be divided by this.
constexpr qreal ratio = 4;

QImage ribbonImage(const QSizeF& size, double ms, bool withStar = false)
{
    const kit::DrawnImage image{size, QStringLiteral("Starred"), [=](QPainter& painter, const QRectF& rect) {
                                    tf::app::detail::drawStarRibbon(painter, Qt::red,
                                                           withStar ? std::optional<QColor>(Qt::blue) : std::nullopt,
                                                           rect, ActionMotion(ms));
                                }};
    return image.render(ratio);
}

double alphaAt(const QImage& image, double x, double y)
{
    // Half a logical pixel square is 2 × 2 image pixels at this ratio, small enough to sit close
    // to an edge.
    return averageIn(image, QRectF(x - 0.25, y - 0.25, 0.5, 0.5)).alphaF();
}

struct Probe {
    double x, y;
    bool inside;
};

} // namespace

TEST(DetailRibbon, OutlineKeepsItsDesignPointsInTheDesignBoxAndStretched)
{
    // Probes in design units: the rounded top corners, the body, the notch
    // at (13, 46.1) and the two tips below it.
    const std::vector<Probe> probes{
        {0.2, 0.2, false}, {25.8, 0.2, false}, {1.6, 0.6, true}, {13, 10, true}, {13, 45.4, true},
        {13, 47.2, false}, {1.2, 49.4, true},  {24.8, 49.4, true}, {13, 50.5, false},
    };
    for (const double scale : {1.0, 2.0}) {
        // At 320 ms the ribbon has dropped to its full height, so the outline can be compared with
        // its design points.
        const QImage image = ribbonImage(QSizeF(26, 51 * scale), 320);
        for (const Probe& probe : probes) {
            // Only y is scaled, because the strip stays 26 wide whatever the height: the probe at
            // 45.4 is read at 90.8 when the scale is 2.
            const double a = alphaAt(image, probe.x, probe.y * scale);
            if (probe.inside) {
                EXPECT_GT(a, 0.9) << "scale " << scale << " at " << probe.x << "," << probe.y;
            } else {
                EXPECT_LT(a, 0.1) << "scale " << scale << " at " << probe.x << "," << probe.y;
            }
        }
    }
}

TEST(DetailRibbon, PathMapsDesignUnitsOntoTheRectangle)
{
    // Twice the design width at the design height, away from the origin, so a mix-up of axes or a
    // lost offset shows. Design x 13 lands at 10 + 26 = 36.
    const QRectF rect(10, 20, 52, 51);
    const QPainterPath path = tf::app::detail::ribbonPath(RibbonPath::outline(), rect);
    const QRectF bounds = path.boundingRect();
    EXPECT_NEAR(bounds.left(), 10, 1e-9);
    EXPECT_NEAR(bounds.top(), 20, 1e-9);
    EXPECT_NEAR(bounds.right(), 62, 1e-9);
    EXPECT_TRUE(path.contains(QPointF(10 + 13 * 2, 20 + 45.5)));
    EXPECT_FALSE(path.contains(QPointF(10 + 13 * 2, 20 + 46.6)));
}

TEST(DetailRibbon, RibbonSitsAtTheRightEdgeOfAWiderRectangle)
{
    // The strip covers x 34 to 60 here, so 20 is empty and 47 is the ribbon's middle.
    const QImage image = ribbonImage(QSizeF(60, 51), 320);
    EXPECT_LT(alphaAt(image, 20, 10), 0.01);
    EXPECT_GT(alphaAt(image, 60 - 13, 10), 0.9);
}

TEST(DetailRibbon, FadesInBetweenTwentyAndSixtyFiveMilliseconds)
{
    // Each moment has a band of allowed alpha. 42.5 ms is halfway between 20 and 65, yet 0.8 to
    // 0.95 is expected there, so a linear fade, at 0.5, would fail.
    struct Case {
        double ms;
        double low, high;
    };
    // Probed just under the top edge, where even the shortest drop covers.
    const std::vector<Case> cases{
        {0, 0, 0.01}, {19, 0, 0.01}, {21, 0.02, 0.2}, {42.5, 0.8, 0.95}, {64, 0.97, 1.0}, {65, 0.99, 1.0}, {200, 0.99, 1.0},
    };
    for (const Case& c : cases) {
        const QImage image = ribbonImage(QSizeF(26, 51), c.ms);
        const double a = alphaAt(image, 13, 0.9);
        EXPECT_GE(a, c.low) << c.ms;
        EXPECT_LE(a, c.high) << c.ms;
    }
}

TEST(DetailRibbon, DropsFromItsTopEdgeOverTheMotion)
{
    const auto lowest = [](double ms) {
        const QImage image = ribbonImage(QSizeF(26, 51), ms);
        return pixelBounds(image, [](const QColor& c) { return c.alpha() > 0; }).bottom() / ratio;
    };
    // About 11.2 pixels of 51. The moment has to be later than 20 ms, since before the fade begins
    // there is no ink to measure.
    EXPECT_NEAR(lowest(30), 51 * 0.2195, 1);
    EXPECT_GT(lowest(170), 50);
    EXPECT_NEAR(lowest(320), 51, 0.5);
}

TEST(DetailRibbon, StarIsDrawnOnlyWithAColourAtItsDesignPlaceInTheStrip)
{
    // At double height the star's middle is looked for at y 54, which shows that star and ribbon
    // stretch through the same mapping.
    for (const double scale : {1.0, 2.0}) {
        const QImage plain = ribbonImage(QSizeF(26, 51 * scale), 320);
        const QImage starred = ribbonImage(QSizeF(26, 51 * scale), 320, true);
        // The star's middle lies near (13, 27) of the design box.
        EXPECT_GT(averageIn(starred, QRectF(12.5, 27 * scale - 0.5, 1, 1)).blueF(), 0.9) << scale;
        EXPECT_GT(averageIn(plain, QRectF(12.5, 27 * scale - 0.5, 1, 1)).redF(), 0.9) << scale;
        // Above the star the ribbon still shows, so the star has not covered the whole strip.
        EXPECT_GT(averageIn(starred, QRectF(12.5, 12 * scale, 1, 1)).redF(), 0.9) << scale;
    }
    // Before the star fades in only the ribbon shows.
    EXPECT_LT(averageIn(ribbonImage(QSizeF(26, 51), 90, true), QRectF(12.5, 26.5, 1, 1)).blueF(), 0.1);
}

TEST(DetailRibbon, BadgeIsAtLeastTwentyFourWideWithTheStarAtTheRight)
{
    struct Case {
        double asked;
        double width;
    };
    for (const Case& c : std::vector<Case>{{10, 24}, {24, 24}, {26, 26}, {40, 40}}) {
        const kit::DrawnImage badge = tf::app::detail::starBadgeImage(Qt::black, c.asked);
        EXPECT_EQ(badge.size, QSizeF(c.width, 51)) << c.asked;
        EXPECT_EQ(badge.description, QStringLiteral("Star"));
        const QImage image = badge.render(ratio);
        // Leaves out the faintest antialiased pixels, which would widen the measured ink.
        const QRectF ink = QRectF(pixelBounds(image, [](const QColor& p) { return p.alpha() > 60; })).adjusted(0, 0, 1, 1);
        const QRectF logical(ink.topLeft() / ratio, ink.size() / ratio);
        // The star spans 2.9 to 21.1 across and 2.8 to 20.2 down its 24-pixel square, and half of
        // the 1.5 pen adds 0.75 on each side. For a badge 40 wide the left edge is 40 - 24 + 2.9 -
        // 0.75 = 18.15.
        EXPECT_NEAR(logical.left(), c.width - 24 + 2.9 - 0.75, 0.6) << c.asked;
        EXPECT_NEAR(logical.right(), c.width - 24 + 21.1 + 0.75, 0.6) << c.asked;
        EXPECT_NEAR(logical.top(), 16 + 2.8 - 0.75, 0.6) << c.asked;
        EXPECT_NEAR(logical.bottom(), 16 + 20.2 + 0.75, 0.8) << c.asked;
    }
}

TEST(DetailRibbon, StarredImageIsTheDesignBoxInThePaletteColours)
{
    const Palette palette = Palette::make(Appearance::defaultAppearance(), false);
    const kit::DrawnImage image = tf::app::detail::detailStarImage(palette, ActionMotion::settled);
    EXPECT_EQ(image.size, QSizeF(26, 51));
    EXPECT_EQ(image.description, QStringLiteral("Starred"));
    EXPECT_FALSE(image.render(2).isNull());
}

TEST(DetailRibbon, Pictures)
{
    const Gallery gallery(QStringLiteral("detail-star"));
    for (const bool dark : {false, true}) {
        const Palette palette = Palette::make(Appearance::defaultAppearance(), dark);
        QWidget strip;
        strip.setAutoFillBackground(true);
        QPalette background = strip.palette();
        background.setColor(QPalette::Window, dark ? QColor(0x20, 0x20, 0x22) : Qt::white);
        strip.setPalette(background);
        auto* row = new QHBoxLayout(&strip);
        for (const double ms : {0.0, 30.0, 65.0, 120.0, 170.0, 254.0, 320.0}) {
            // Adding a label to the row makes the strip its parent, so the strip deletes the
            // labels at the end of each round.
            auto* frame = new QLabel;
            frame->setPixmap(QPixmap::fromImage(tf::app::detail::detailStarImage(palette, ActionMotion(ms)).render(2)));
            row->addWidget(frame);
        }
        auto* badge = new QLabel;
        badge->setPixmap(QPixmap::fromImage(tf::app::detail::starBadgeImage(Qt::gray, 26).render(2)));
        row->addWidget(badge);
        strip.adjustSize();
        EXPECT_TRUE(gallery.save(strip, dark ? QStringLiteral("ribbon-frames-dark") : QStringLiteral("ribbon-frames-light")));
    }
}
