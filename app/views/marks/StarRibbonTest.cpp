/*
 * Checks the star ribbon at two levels: the plays that `playStarRibbon` lays over a widget, and
 * the pixels of single pictures. For the plays, a recording image maker notes the moment of each
 * picture drawn, which shows both the easing and when drawing happens. A fake clock ends plays or
 * moves them on by single frames. The picture tests render one moment and measure alpha, colour
 * and the bounds of the ink.
 */
#include "app/views/marks/StarRibbon.h"

#include "app/shell/ThemeColor.h"
#include "kit/desktop/DesktopSettings.h"
#include "kit/desktop/MotionPreference.h"
#include "kit/drawing/ContentFrames.h"
#include "testing/app/WidgetPixels.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

using namespace std::chrono_literals;
using namespace tf;
using namespace tf::app;
using namespace tf::testing;

namespace {

// `preference` points at `desktop`, so `desktop` is declared first. The environment variable is
// cleared and animations are reported as on, so each test starts with motion allowed. The view has
// the size of the ribbon image.
struct RibbonFixture : ::testing::Test {
    FakeClock clock;
    kit::DesktopSettings desktop;
    kit::MotionPreference preference{&desktop};
    QWidget view;
    Palette palette = Palette::make(Appearance::defaultAppearance(), false);
    std::vector<double> drawnTimes;

    RibbonFixture()
    {
        qunsetenv("TF_REDUCE_MOTION");
        desktop.reportAnimationsEnabled(true);
        view.resize(38, 44);
    }

    MotionContext motion() { return MotionContext{&clock, &preference}; }

    // Records the time after easing, as `draw` receives it. The palette is ignored and the picture
    // is red and blue for any palette, so a change of palette shows in the number of drawings, not
    // in the pixels. The maker captures the fixture, which must live as long as frames are still
    // to be drawn through it.
    RibbonImageMaker recorder()
    {
        return [this](const Palette&, double progress) {
            drawnTimes.push_back(progress);
            return starRibbonImage(Qt::red, Qt::blue, progress);
        };
    }

    // Null when no ribbon play is on the view.
    kit::ContentFrames* running() { return kit::ContentFrames::running(&view, QStringLiteral("ribbon")); }

    // Draws every frame of the running play, as showing them all would.
    void drawAll()
    {
        // Frames already drawn are not drawn again, so the first one, drawn when the play starts,
        // is recorded once.
        if (kit::ContentFrames* set = running()) {
            for (std::size_t i = 0; i < set->frames().size(); ++i) {
                set->frames().at(i);
            }
        }
    }
};

// `progress` goes in as it is; the easing belongs to the player, not to the picture.
QImage ribbonAt(double progress, qreal ratio = 1)
{
    return starRibbonImage(Qt::red, Qt::blue, progress).render(ratio);
}

// The lowest device row with any of the ribbon in it.
int lowestRow(const QImage& image)
{
    // QRect's bottom is the last row inside the bounds: 38 means that rows 0 to 38 have ink.
    return pixelBounds(image, [](const QColor& c) { return c.alpha() > 0; }).bottom();
}

} // namespace

TEST_F(RibbonFixture, OneFramePerSixtiethOfTheMotionLeftTheFirst110MsEasedIn)
{
    // The curve runs from 25 at 0 ms to 110 at 110 ms, where it meets the plain time without a
    // jump; 16 ms becomes about 26.8.
    const auto eased = [](double t) { return t < 110 ? 25 + 85 * (t / 110) * (t / 110) : t; };
    struct Case {
        const char* what;
        qint64 startedAgo; // negative: in the future
        std::vector<double> times;
        std::chrono::milliseconds duration;
    };
    std::vector<double> whole;
    // 60 × 0.32 s = 19.2 rounds up to 20 frames, spread evenly over the 320 ms: one every 16 ms.
    for (int i = 0; i < 20; ++i) {
        whole.push_back(eased(16.0 * i));
    }
    // Begun 300 ms ago, 20 ms are left: 60 × 0.02 = 1.2 rounds up to two frames, 10 ms apart. At
    // 310 ms the 10 ms left are less than a sixtieth of a second, so nothing plays.
    const std::vector<Case> cases = {
        {"starred now", 0, whole, 320ms},
        {"0.30 s ago", 300, {300, 310}, 20ms},
        {"0.31 s ago: under a frame left", 310, {}, 0ms},
        {"0.5 s ago", 500, {}, 0ms},
        {"in 0.1 s: the whole motion", -100, whole, 320ms},
    };
    for (const Case& c : cases) {
        drawnTimes.clear();
        const QDateTime now = clock.now();
        playStarRibbon(now.addMSecs(-c.startedAgo), now, &view, palette, recorder(), motion());
        drawAll();
        ASSERT_EQ(drawnTimes.size(), c.times.size()) << c.what;
        for (std::size_t i = 0; i < c.times.size(); ++i) {
            EXPECT_NEAR(drawnTimes[i], c.times[i], 1e-9) << c.what << " frame " << i;
        }
        if (c.times.empty()) {
            EXPECT_EQ(running(), nullptr) << c.what;
            continue;
        }
        ASSERT_NE(running(), nullptr) << c.what;
        EXPECT_EQ(running()->frames().size(), c.times.size()) << c.what;
        EXPECT_EQ(running()->duration(), c.duration) << c.what;
        const QImage& frame = running()->frames().front();
        EXPECT_EQ(frame.size(), QSize(38, 44) * view.devicePixelRatioF()) << c.what;
        EXPECT_EQ(frame.devicePixelRatio(), view.devicePixelRatioF()) << c.what;
        // Runs past the longest play, so the next case starts with none on the view.
        clock.advance(1s);
        EXPECT_EQ(running(), nullptr) << c.what << ": the view shows its own image again";
    }
    // The times are cleared for each case, so these are of the last one, whose future start plays
    // the whole motion from 0 ms.
    EXPECT_EQ(drawnTimes[0], 25) << "the first frame of a fresh star";
}

TEST_F(RibbonFixture, ANewPlayReplacesTheRunningRibbonAndReducedMotionOnlyRemovesIt)
{
    playStarRibbon(clock.now(), clock.now(), &view, palette, recorder(), motion());
    clock.advance(100ms);
    // A start 100 ms back leaves 0.22 s, and 60 × 0.22 = 13.2. The single child found shows that
    // the earlier set has gone, not merely been covered.
    playStarRibbon(clock.now().addMSecs(-100), clock.now(), &view, palette, recorder(), motion());
    EXPECT_EQ(view.findChildren<kit::ContentFrames*>().size(), 1);
    EXPECT_EQ(running()->frames().size(), 14u) << "60 × 0.22 s, rounded up";

    drawnTimes.clear();
    desktop.reportAnimationsEnabled(false);
    // The running play is removed before reduced motion is looked at, so it ends though no new one
    // takes its place.
    playStarRibbon(clock.now(), clock.now(), &view, palette, recorder(), motion());
    EXPECT_EQ(running(), nullptr);
    EXPECT_TRUE(drawnTimes.empty());

    desktop.reportAnimationsEnabled(true);
    playStarRibbon(std::nullopt, clock.now(), &view, palette, recorder(), motion());
    EXPECT_EQ(running(), nullptr);
    EXPECT_TRUE(drawnTimes.empty());
}

// A play draws each picture in the tick that shows it, not all at its start,
// and shows the same pictures as a play drawn at once.
TEST_F(RibbonFixture, APlayDrawsEachFrameAsItIsShown)
{
    playStarRibbon(clock.now(), clock.now(), &view, palette, recorder(), motion());
    ASSERT_NE(running(), nullptr);
    EXPECT_EQ(drawnTimes.size(), 1u) << "the first frame, to know the play can be shown";
    // Painting shows the first frame again without drawing it a second time.
    view.grab();
    EXPECT_EQ(drawnTimes.size(), 1u);
    for (std::size_t shown = 1; shown < 5; ++shown) {
        clock.advance(16ms);
        view.grab();
        EXPECT_EQ(drawnTimes.size(), shown + 1) << "after " << shown << " frames";
    }
    // Frame index 4 stands at 4 × 16 = 64 ms, which is eased to about 53.8.
    EXPECT_NEAR(drawnTimes.back(), 25 + 85 * std::pow(64.0 / 110, 2), 1e-9) << "the fifth frame's moment";
    EXPECT_EQ(running()->frames().at(4), ribbonAt(drawnTimes.back(), view.devicePixelRatioF()));
}

TEST_F(RibbonFixture, APlayOfTheSameLookColoursAndMomentsShowsTheKeptPictures)
{
    Palette recoloured = palette;
    recoloured.colors.ribbon = QStringLiteral("#1E90FF");
    struct Case {
        const char* what;
        const Palette* palette;
        qint64 startedAgo;
        QString look;
        std::size_t drawn;
    };
    // Kept pictures live in a static list that outlasts a test, so this look must be used by no
    // other test if the first case is to draw all 20.
    const QString look = QStringLiteral("kept-test");
    // The order matters, as each case meets the sets kept by those before it. Four sets are kept
    // here, the play without a look adding none, so the first is still within the limit of six
    // when it is asked for again. The future start counts as moment 0 with the whole duration left
    // and so matches the first set.
    const std::vector<Case> cases = {
        {"the first star", &palette, 0, look, 20},
        {"a star begun as long ago", &palette, 0, look, 0},
        {"a star begun in the future", &palette, -50, look, 0},
        {"other ribbon colours", &recoloured, 0, look, 20},
        {"another moment of the motion", &palette, 100, look, 14},
        {"another look", &palette, 0, QStringLiteral("kept-test-other"), 20},
        {"no look", &palette, 0, QString(), 20},
        {"the first look again", &palette, 0, look, 0},
    };
    std::optional<qint64> firstStar;
    for (const Case& c : cases) {
        drawnTimes.clear();
        const QDateTime now = clock.now();
        playStarRibbon(now.addMSecs(-c.startedAgo), now, &view, *c.palette, recorder(), motion(), c.look);
        // The kept set holds this recorder; drawing all its frames now leaves none to be drawn
        // through it later.
        drawAll();
        EXPECT_EQ(drawnTimes.size(), c.drawn) << c.what;
        ASSERT_NE(running(), nullptr) << c.what;
        const kit::LazyFrames& frames = running()->frames();
        // A start now or in the future gives 25 ms; one 100 ms ago gives 25 + 85 × (100 / 110)² ≈
        // 95.2.
        EXPECT_EQ(frames.front(), starRibbonImage(Qt::red, Qt::blue, 25 + 85 * std::pow(c.startedAgo > 0 ? double(c.startedAgo) / 110 : 0, 2))
                                      .render(view.devicePixelRatioF()))
            << c.what;
        if (!firstStar) {
            // Copies of a QImage that share their data have the same cache key, so equal keys
            // prove sharing where equal pixels would not.
            firstStar = frames.front().cacheKey();
        } else if (c.drawn == 0) {
            EXPECT_EQ(frames.front().cacheKey(), *firstStar) << c.what << ": shared, not copied";
        }
    }
}

TEST_F(RibbonFixture, TheRowPlayerDrawsWithThePalettesRibbonColours)
{
    playStarRibbonInRow(clock.now(), clock.now(), &view, palette, motion());
    ASSERT_NE(running(), nullptr);
    const QImage last = running()->frames().back();
    // The last of 20 frames is at 19 × 16 = 304 ms, past the eased part, so its time is used
    // unchanged.
    const QImage expected = starRibbonImage(themeColor(palette.colors.ribbon), themeColor(palette.colors.onRibbon), 304)
                                .render(view.devicePixelRatioF());
    EXPECT_EQ(last, expected);
}

TEST(StarRibbon, TheRibbonFadesInFirstAndTheStarAfterIt)
{
    struct Case {
        double progress;
        int ribbonAlpha; // of a spot of ribbon beside the star
        QColor starSpot; // the star's middle
    };
    // At 65 and 99 ms the cloth is opaque but the star has not begun to show, so its middle is
    // still the ribbon's red. By 155 ms the star covers it.
    const Case cases[] = {
        {0, 0, Qt::transparent},
        {20, 0, Qt::transparent},
        {65, 255, Qt::red},
        {99, 255, Qt::red},
        {155, 255, Qt::blue},
        {320, 255, Qt::blue},
    };
    for (qreal r : {1.0, 2.0}) {
        for (const Case& c : cases) {
            const QImage image = ribbonAt(c.progress, r);
            EXPECT_EQ(averageIn(image, QRectF(8, 4, 1, 1)).alpha(), c.ribbonAlpha) << c.progress << " at " << r;
            const QColor star = averageIn(image, QRectF(17.5, 20, 1, 1));
            // A fully transparent spot has no meaningful colour, so only its alpha is compared.
            if (c.starSpot.alpha() == 0) {
                EXPECT_EQ(star.alpha(), 0) << c.progress;
            } else {
                EXPECT_EQ(star.rgba(), c.starSpot.rgba()) << c.progress << " at " << r;
            }
        }
    }
}

TEST(StarRibbon, TheRibbonSpans6To30AndStretchesDownNeverUp)
{
    const QImage settled = ribbonAt(320);
    const auto alpha = [&](int x, int y) { return settled.pixelColor(x, y).alpha(); };
    // Pixel 6 is the first inside the left edge and pixel 29 the last before the right edge at 30.
    EXPECT_EQ(alpha(6, 10), 255);
    EXPECT_EQ(alpha(5, 10), 0);
    EXPECT_EQ(alpha(29, 10), 255);
    EXPECT_EQ(alpha(30, 10), 0);
    EXPECT_GT(alpha(12, 0), 0) << "it hangs from the top edge";
    EXPECT_EQ(alpha(18, 36), 0) << "the notch rises to 34 in the middle";
    EXPECT_EQ(lowestRow(settled), 38);

    const QImage stretched = ribbonAt(170); // the stretch's peak
    // The cloth is scaled about its top edge, so the bottom moves down while row 0 keeps its place
    // and its alpha.
    EXPECT_GT(lowestRow(stretched), lowestRow(settled));
    EXPECT_EQ(pixelBounds(stretched, [](const QColor& c) { return c.alpha() > 0; }).top(), 0);
    EXPECT_EQ(stretched.pixelColor(12, 0).alpha(), alpha(12, 0));
}

TEST(StarRibbon, TheEmptyStarIs19WideAndSits12AndAHalfDownAnd8AndAHalfIn)
{
    const kit::DrawnImage image = unstarredRibbonImage(Qt::black);
    EXPECT_EQ(image.size, QSizeF(38, 44));
    EXPECT_EQ(image.description, QStringLiteral("Star"));
    EXPECT_EQ(starRibbonImage(Qt::red, Qt::blue, 0).description, QStringLiteral("Starred"));
    const QImage drawnStar = image.render(4);
    // Rendered at four times the size, so dividing by 4 gives image units to a quarter of a pixel.
    // The alpha threshold leaves out faint edge pixels.
    const QRect ink = pixelBounds(drawnStar, [](const QColor& c) { return c.alpha() > 64; });
    const double u = 19.0 / 24;
    // Half of the outline lies outside the path, so the ink reaches that much further on each
    // side: the left edge is expected at 8.5 + 2.9 × 19 / 24 − 0.7125 ≈ 10.08.
    const double halfStroke = 1.425 / 2;
    // The star's outermost points on its 24-unit grid: x 2.9 to 21.1, y 2.8 to 20.2.
    EXPECT_NEAR(ink.left() / 4.0, 8.5 + 2.9 * u - halfStroke, 0.35);
    // QRect's right and bottom are the last pixels inside, so 1 is added to get the far edge.
    EXPECT_NEAR((ink.right() + 1) / 4.0, 8.5 + 21.1 * u + halfStroke, 0.35);
    EXPECT_NEAR(ink.top() / 4.0, 12.5 + 2.8 * u - halfStroke, 0.35);
    EXPECT_NEAR((ink.bottom() + 1) / 4.0, 12.5 + 20.2 * u + halfStroke, 0.6);
}
