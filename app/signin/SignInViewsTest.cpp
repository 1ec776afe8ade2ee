// The sign-in window's own views: its colours, the artwork, the filled
// button, the quiet link, the rule and the column they stack in.
#include "app/shell/Palette.h"
#include "app/shell/ThemeColor.h"
#include "app/signin/FilledButton.h"
#include "app/signin/QuietLink.h"
#include "app/signin/SignInArt.h"
#include "app/signin/SignInInk.h"
#include "app/signin/TopDownLayout.h"
#include "app/views/controls/Hairline.h"
#include "core/themes/ColorSystem.h"
#include "testing/app/WidgetPixels.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace tf::app {
namespace {

Palette paletteFor(bool dark)
{
    return Palette::make(Appearance::defaultAppearance(), dark);
}

TEST(SignInInkTest, ShiftedTurnsTheHueAndTakesAGivenSaturationAtFullBrightness)
{
    struct Case {
        const char* token;
        double hue;
        std::optional<double> saturation;
        const char* expected;
    };
    // The expected values follow from the hue. Hue 340 is 20 of 60 degrees short of red, so blue
    // is a third: 255 / 3 = 85, or 55 in hex. Blue at 240 turned by 140 gives 380, which wraps to
    // 20. #336699 has hue 210; at saturation 0.45 its lowest channel is 255 * 0.55 = 140, or 8C,
    // and green lies halfway up to FF, at C6.
    const Case cases[] = {
        // Red turned back towards magenta: hue 340, still full.
        {"#FF0000", -20, std::nullopt, "#FF0055"},
        {"#FF0000", 120, std::nullopt, "#00FF00"},
        // Past a whole turn the hue wraps.
        {"#0000FF", 140, std::nullopt, "#FF5500"},
        // A given saturation comes back at brightness 1, however dark the colour.
        {"#336699", 0, 0.45, "#8CC6FF"},
        {"#3C1400", 0, 1.0, "#FF5500"},
        // A grey has no hue: it turns from red.
        {"#808080", 13, std::nullopt, "#808080"},
        {"#808080", 0, 0.6, "#FF6666"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SignInInk::shifted(QString::fromLatin1(c.token), c.hue, c.saturation), QString::fromLatin1(c.expected))
            << c.token << " by " << c.hue;
    }
}

TEST(SignInInkTest, EachRecipeTakesItsOwnTokens)
{
    const Palette light = paletteFor(false);
    const SignInInk lightInk = SignInInk::make(light);
    EXPECT_EQ(lightInk.form, themeColor(light.colors.bgRaised));
    EXPECT_EQ(lightInk.secondary, themeColor(light.colors.fgSecondary));
    EXPECT_EQ(lightInk.tertiary, themeColor(light.colors.fgTertiary));
    // QColor stores its channels as integers, so the opacities are compared with a small
    // tolerance.
    EXPECT_NEAR(lightInk.glow.alphaF(), 0.4, 0.001);
    EXPECT_NEAR(lightInk.highlight.alphaF(), 0.7, 0.001);
    EXPECT_NEAR(lightInk.iconShadow.alphaF(), 0.14, 0.001);

    const Palette dark = paletteFor(true);
    const SignInInk darkInk = SignInInk::make(dark);
    // The dark form is itself a mix, 4 % of the way from the raised background to the solid base.
    // The tertiary ink is then mixed towards this result, not towards the plain background.
    const QString form = ColorSystem::M::mix(dark.colors.bgRaised, dark.colors.solidBase, 0.04);
    EXPECT_EQ(darkInk.form, themeColor(form));
    EXPECT_EQ(darkInk.tertiary, themeColor(ColorSystem::M::mix(dark.colors.fgPrimary, form, 0.62)))
        << "62 % of the way from the primary text to the form";
    // rgb() reports the colour as opaque, so the hue is checked here and the opacity on its own
    // line.
    EXPECT_EQ(darkInk.highlight.rgb(), themeColor(dark.colors.solidBase).rgb());
    EXPECT_NEAR(darkInk.highlight.alphaF(), 0.42, 0.001);
    EXPECT_EQ(darkInk.iconShadow.rgb(), QColor(Qt::black).rgb());
    EXPECT_NEAR(darkInk.iconShadow.alphaF(), 0.5, 0.001);
    EXPECT_NE(lightInk.paper, darkInk.paper);
}

TEST(SignInArtTest, IsBlankWithoutAPaletteAndCentresItsGlowsAboveTheMiddle)
{
    SignInArt art;
    art.resize(380, 480);
    // No palette has been set yet, so not one pixel may have been painted.
    const QImage blank = testing::drawn(art);
    EXPECT_TRUE(testing::pixelBounds(blank, [](const QColor& c) { return c.alpha() > 0; }).isEmpty());
    art.setThemePalette(std::nullopt);
    EXPECT_FALSE(art.themePalette());

    struct Case {
        bool dark;
        double glow;
        double highlight;
    };
    // At a height of 480 the centre lies at 177.6, above the middle at 240. The light radii are
    // 316.8 and 163.2, the dark ones 374.4 and 172.8.
    for (const Case c : {Case{false, 0.66, 0.34}, Case{true, 0.78, 0.36}}) {
        const SignInArt::Glows at = SignInArt::glows(QSize(380, 480), c.dark);
        EXPECT_DOUBLE_EQ(at.center.x(), 190);
        EXPECT_DOUBLE_EQ(at.center.y(), 480 * 0.37);
        EXPECT_DOUBLE_EQ(at.glowRadius, 480 * c.glow);
        EXPECT_DOUBLE_EQ(at.highlightRadius, 480 * c.highlight);
    }

    const Palette light = paletteFor(false);
    art.setThemePalette(light);
    const QImage painted = testing::drawn(art);
    const SignInInk ink = SignInInk::make(light);
    // The corner lies beyond the highlight and nearly beyond the glow: paper.
    const QColor corner = painted.pixelColor(379, 479);
    // The corner is 189 across and about 301 down from the centre, some 356 away, while the light
    // glow's radius is 316.8. The tolerance of 3 per channel leaves room for rounding in the
    // painting.
    EXPECT_NEAR(corner.red(), ink.paper.red(), 3);
    EXPECT_NEAR(corner.green(), ink.paper.green(), 3);
    EXPECT_NEAR(corner.blue(), ink.paper.blue(), 3);
    EXPECT_EQ(art.tagline()->text().count(QLatin1Char('\n')), 2) << "three lines";
    EXPECT_EQ(art.name()->palette().color(QPalette::WindowText), themeColor(light.colors.fgPrimary));
}

TEST(SignInControlsTest, FilledButtonDimsWhenDisabledAndShowsItsPressedFill)
{
    FilledButton filled(QStringLiteral("Email me a code"));
    filled.setFill(QColor(0xE6, 0x2E, 0x1E));
    filled.setPressedFill(QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(filled.height(), 36);
    EXPECT_EQ(filled.shownFill(), QColor(0xE6, 0x2E, 0x1E));
    // setDown() shows the pressed state without a click, so no mouse events are needed.
    filled.setDown(true);
    EXPECT_EQ(filled.shownFill(), QColor(0x10, 0x20, 0x30));
    filled.setDown(false);
    filled.setEnabled(false);
    // The fill set above is opaque, so the alpha read here is the dimming alone.
    EXPECT_NEAR(filled.shownFill().alphaF(), 0.55, 0.01);
    // With no accessible name set, the button's text stands in for it; either way the label must
    // be the same.
    EXPECT_EQ(filled.accessibleName().isEmpty() ? filled.text() : filled.accessibleName(), "Email me a code");
}

TEST(SignInControlsTest, QuietLinkIsAsLargeAsItsTextAndFourPixelsTaller)
{
    QuietLink link(QStringLiteral("Use another server\u2026"));
    const QFontMetricsF metrics(link.font());
    // Measured afresh on each call, because the link's text changes below. The height is rounded
    // up to whole pixels: a text 15.2 high counts as 16 and gives a hint of 20.
    auto textHeight = [&] {
        return int(std::ceil(metrics.boundingRect(QRectF(0, 0, 10000, 1000), Qt::TextSingleLine, link.text()).height()));
    };
    EXPECT_EQ(link.sizeHint().height(), textHeight() + 4);
    const int before = link.sizeHint().width();
    link.setText(QStringLiteral("Change server\u2026 and a good deal more"));
    // The hint has to follow the text in both directions; a width remembered from the first text
    // would fail here or two lines on.
    EXPECT_GT(link.sizeHint().width(), before);
    link.setText(QStringLiteral("Go"));
    EXPECT_LT(link.sizeHint().width(), before);
    EXPECT_EQ(link.sizeHint().height(), textHeight() + 4);
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);

    // An opaque ink, so the 0.6 below comes from the pressed state alone.
    link.setInk(QColor(100, 100, 100));
    link.setDown(true);
    EXPECT_NEAR(link.shownInk().alphaF(), 0.6, 0.01);
}

TEST(SignInControlsTest, HairlineIsOnePixelThroughTheMiddle)
{
    QWidget host;
    Hairline rule(&host);
    rule.setColor(Qt::red);
    rule.setGeometry(0, 0, 40, 1);
    EXPECT_EQ(rule.sizeHint().height(), 1);
    const QImage image = testing::drawn(rule);
    // Sampled halfway along the line, away from both ends.
    EXPECT_EQ(image.pixelColor(20, 0), QColor(Qt::red));
}

TEST(TopDownLayoutTest, AHiddenViewAndTheSpaceAfterItTakeNoRoom)
{
    QWidget column;
    auto* layout = new TopDownLayout(&column, 12);
    // Declared after the column, these are destroyed before it. A child widget detaches from its
    // parent when it goes, so the column is not left to delete objects that live on the stack.
    QWidget a;
    QWidget b;
    QWidget c;
    a.setFixedSize(300, 20);
    b.setFixedSize(100, 30);
    c.setFixedSize(200, 10);
    layout->addView(&a, 18);
    layout->addView(&b, 16);
    layout->addView(&c);
    column.show();
    column.resize(layout->sizeHint());
    // Places the views now; otherwise the layout would wait for an event that this test does not
    // process.
    layout->activate();
    // The width is that of the widest view. The height is 94, and ends with c's own 10: nothing is
    // added after the last view.
    EXPECT_EQ(layout->sizeHint(), QSize(300, 20 + 18 + 30 + 16 + 10));
    EXPECT_EQ(b.geometry(), QRect(0, 38, 100, 30)) << "leading edge, own width";
    // 20 + 18 + 30 + 16 = 84.
    EXPECT_EQ(c.y(), 84);

    b.hide();
    EXPECT_EQ(layout->sizeHint().height(), 20 + 18 + 10) << "b's 16 went with it";
    // Applied by hand, again without waiting for events; c then moves up to 20 + 18 = 38, where b
    // stood.
    layout->setGeometry(QRect(QPoint(), layout->sizeHint()));
    EXPECT_EQ(c.y(), 38);

    a.hide();
    b.show();
    // With a hidden, its width of 300 no longer counts and c's 200 is the widest. Its gap of 18
    // goes too, which leaves a height of 56.
    EXPECT_EQ(layout->sizeHint(), QSize(200, 30 + 16 + 10)) << "nothing before the first view shown";
}

} // namespace
} // namespace tf::app
