// The window's own translucent fills, painted while every thread of Qt's
// global pool is held: none may wait for it, and each picture must be the
// one the fill drawn straight onto the window gives.
#include "app/views/controls/ButtonFace.h"
#include "app/views/controls/GlassButton.h"
#include "app/views/controls/IconButton.h"
#include "app/views/marks/ShapePaths.h"
#include "app/views/marks/StarRibbon.h"
#include "core/present/ActionMotion.h"
#include "core/present/RibbonPath.h"
#include "kit/desktop/ApplicationPalette.h"
#include "kit/desktop/DesktopColors.h"
#include "kit/drawing/BottomUp.h"
#include "testing/desktop/HeldGlobalPool.h"
#include "testing/desktop/NoisyBackdrop.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

using namespace tf;
using namespace tf::app;
using tf::testing::HeldGlobalPool;
using tf::testing::noisyBackdrop;

namespace {

QImage painted(QWidget& control, qreal ratio)
{
    QImage image = noisyBackdrop(control.size(), ratio);
    // DrawChildren alone leaves out the window background, which would cover the noise. The
    // translucent fills therefore blend with the backdrop, and a wrong blend shows up in the
    // comparison.
    control.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The glass drawn straight onto the window, as one rounded rectangle with
// its pen, then the title.
QImage plainGlass(GlassButton& button, qreal ratio)
{
    // Size and ratio must match those that painted uses, as both pictures need the same backdrop
    // beneath them.
    QImage image = noisyBackdrop(button.size(), ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = button.rect();
    // A capsule is inset by half a pixel, so 96 by 32 becomes 95 by 31, which leaves room for the
    // outer half of its pen. A button with its own corner radius takes the full bounds.
    QRectF r = button.cornerRadius() ? bounds : bounds.adjusted(0.5, 0.5, -0.5, -0.5);
    // Circles and buttons without a title shrink to the largest centred square, whatever the shape
    // of the widget.
    if (button.isCircle() || button.text().isEmpty()) {
        const double side = std::min(r.width(), r.height());
        r = QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    }
    // A radius of 10 on a button 36 high gives 10 * 36 / 35, about 10.29, while a capsule 32 high
    // gives 31 / 2 = 15.5. The max keeps the divisor at 1 or more for a button one pixel high or
    // less.
    const double radius = button.cornerRadius()
                              ? *button.cornerRadius() * r.height() / std::max(1.0, bounds.height() - 1)
                              : r.height() / 2;
    painter.setPen(QPen(button.border(), 0.5));
    painter.setBrush(button.glass());
    painter.drawRoundedRect(r, radius, radius);
    ButtonFace::drawContent(painter, button, bounds);
    return image;
}

// Repeats the resting look from IconButton::paintEvent, so the alpha, inset and corner radius here
// must change along with that method. It holds only for a button that is not hovered, and it draws
// no icon.
QImage plainWash(IconButton& button, qreal ratio)
{
    QImage image = noisyBackdrop(button.size(), ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor wash = kit::DesktopColors::label();
    wash.setAlphaF(0.05f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(wash);
    painter.drawRoundedRect(QRectF(button.rect()).adjusted(1, 1, -1, -1), 5, 5);
    return image;
}

// One case of the table below: make builds a fresh control and plain draws the picture expected of
// it. The two must be paired, because plain casts to the class that make is meant to build.
struct Fill {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
    std::function<QImage(QWidget&, qreal)> plain;
};

// With no radius the button keeps the capsule shape, and with an empty title plainGlass expects a
// square outline.
std::unique_ptr<QWidget> glass(QSize size, const QString& title, std::optional<double> radius)
{
    auto button = std::make_unique<GlassButton>();
    button->setText(title);
    button->setCornerRadius(radius);
    button->resize(size);
    return button;
}

// Gives plainGlass the signature that Fill needs. The cast is unchecked, so it may be used only
// for controls that glass made.
QImage plainGlassOf(QWidget& control, qreal ratio)
{
    return plainGlass(static_cast<GlassButton&>(control), ratio);
}

const Fill fills[] = {
    {"glass capsule with a title", [] { return glass({96, 32}, QStringLiteral("Share"), std::nullopt); }, plainGlassOf},
    {"glass circle", [] { return glass({32, 32}, QString(), std::nullopt); }, plainGlassOf},
    {"glass circle with corners",
     [] {
         // This case combines a corner radius with the circle flag, so it takes the full bounds
         // and the scaled radius in plainGlass.
         std::unique_ptr<QWidget> button = glass({36, 36}, QString(), 10.0);
         static_cast<GlassButton&>(*button).setCircle(true);
         return button;
     },
     plainGlassOf},
    {"icon button's wash",
     [] {
         auto button = std::make_unique<IconButton>();
         button->resize(30, 26);
         return std::unique_ptr<QWidget>(std::move(button));
     },
     [](QWidget& control, qreal ratio) { return plainWash(static_cast<IconButton&>(control), ratio); }},
};

class WindowFills : public ::testing::Test {
protected:
    // The palette outlives a test, so a dark one would carry over into the next. TearDown also
    // runs after a failed check.
    void TearDown() override { kit::ApplicationPalette::show(false); }
};

TEST_F(WindowFills, EachEndsWhileQtsPoolIsHeldWithThePictureOfTheFillDrawnStraight)
{
    for (const bool dark : {false, true}) {
        // Switched before the control is made, so that the control and the expected picture take
        // their colours from the same theme.
        kit::ApplicationPalette::show(dark);
        for (const Fill& fill : fills) {
            for (const qreal ratio : {1.0, 2.0}) {
                SCOPED_TRACE(std::string(fill.name) + (dark ? " dark" : " light") + " at ratio " + std::to_string(ratio));
                // A new control for each theme and ratio, so that nothing kept from an earlier
                // round, such as the icon button's wash layer, can stand in for this picture.
                const std::unique_ptr<QWidget> control = fill.make();
                // Drawn before the pool is taken, so that only the control's own painting runs
                // while it is held.
                const QImage expected = fill.plain(*control, ratio);
                QImage image;
                {
                    HeldGlobalPool held;
                    image = painted(*control, ratio);
                    EXPECT_EQ(held.release(), 0);
                }
                // The pictures must be equal pixel for pixel, with no tolerance for rounding.
                EXPECT_TRUE(image == expected);
            }
        }
    }
}

// The ribbon's frame with its star drawn straight over the cloth, as one
// path with its outline.
QImage plainStarRibbon(const QColor& cloth, const QColor& star, double progress, qreal ratio)
{
    // A fully transparent star leaves the cloth alone in the frame, ready for the star to be drawn
    // over it here.
    QImage image = starRibbonImage(cloth, QColor(Qt::transparent), progress).render(ratio);
    QPainter painter(&image);
    const kit::BottomUp up(QRectF(QPointF(0, 0), ribbonImageSize));
    const double side = RibbonPath::rowStarSide;
    QPainterPath path = ribbonStarPath(
        up.rect(6 + RibbonPath::rowStarOrigin.x, up.maxY() - RibbonPath::rowStarOrigin.y - side, side, side));
    const ActionMotion motion(progress);
    transformAroundCenter(path, motion.starScale(), kit::BottomUp::turn(-motion.starTurn()));
    QColor ink = star;
    // The colour's own alpha is multiplied by the motion's opacity, not replaced: 0.8 at an
    // opacity of 0.5 gives 0.4.
    ink.setAlphaF(float(ink.alphaF() * motion.starOpacity()));
    painter.setRenderHint(QPainter::Antialiasing);
    // Pen and brush share one ink, and Qt fills before it strokes. While the ink is translucent,
    // the inner half of the outline therefore lies over the fill and comes out denser, and the
    // ribbon's frame must show the same.
    painter.setPen(QPen(ink, RibbonPath::rowStarStroke, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.setBrush(ink);
    painter.drawPath(path);
    return image;
}

// The star ribbon of a row as its frames are drawn: its cloth fading in, its
// star fading in over the cloth, and settled.
TEST_F(WindowFills, TheStarRibbonsFramesEndWhileQtsPoolIsHeld)
{
    for (const bool dark : {false, true}) {
        kit::ApplicationPalette::show(dark);
        const QColor cloth = dark ? QColor(255, 204, 0) : QColor(255, 149, 0);
        for (const double progress : {0.0, 60.0, 100.0, 130.0, 155.0, 320.0}) {
            for (const qreal ratio : {1.0, 2.0}) {
                SCOPED_TRACE(std::to_string(progress) + (dark ? " dark" : " light") + " at ratio " + std::to_string(ratio));
                QImage frame;
                {
                    // The hold ends with this block because the expected picture further down also
                    // renders a ribbon frame, which should run with the pool free.
                    HeldGlobalPool held;
                    frame = starRibbonImage(cloth, QColor(Qt::white), progress).render(ratio);
                    EXPECT_EQ(held.release(), 0);
                }
                // Two null images would compare equal, so the frame is first shown to hold a
                // picture.
                EXPECT_FALSE(frame.isNull());
                EXPECT_TRUE(frame == plainStarRibbon(cloth, QColor(Qt::white), progress, ratio));
            }
        }
    }
}

// The glass and pen of a button change with the theme, its size with the
// window: the picture follows both.
TEST_F(WindowFills, GlassPaintedInOneThemeThenRecolouredShowsTheNewColours)
{
    const std::unique_ptr<QWidget> made = glass({120, 28}, QStringLiteral("Share"), std::nullopt);
    auto& button = static_cast<GlassButton&>(*made);
    // The picture is thrown away. This paint gives the button the chance to keep something in the
    // old colours, which the later paints must not reuse.
    painted(button, 2);
    kit::ApplicationPalette::show(true);
    // Both colours are read after the palette has turned dark, so they differ from those of the
    // first paint wherever the themes do.
    button.setGlass(kit::DesktopColors::controlBackground());
    button.setBorder(kit::DesktopColors::separator());
    EXPECT_TRUE(painted(button, 2) == plainGlass(button, 2));
    // Only the size changes here and the colours stay, so a picture kept for the old width of 120
    // would fail the check.
    button.resize(80, 28);
    EXPECT_TRUE(painted(button, 2) == plainGlass(button, 2));
}

} // namespace
