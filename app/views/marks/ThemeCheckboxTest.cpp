/*
 * Checks the tick box by its pixels and by its state, under a clock that moves only when a test
 * advances it. The fixture builds a black box with a white mark, so alpha tells where the box is
 * and the red channel how opaque the mark is. tickedAt() reaches a moment of the motion by moving
 * its start into the past, not by waiting. The last two tests check the path helpers that the
 * painting relies on, without a widget.
 */
#include "app/views/marks/ThemeCheckbox.h"

#include "app/views/marks/ShapePaths.h"
#include "kit/desktop/DesktopSettings.h"
#include "kit/desktop/MotionPreference.h"
#include "testing/app/WidgetPixels.h"

#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

using namespace std::chrono_literals;
using namespace tf;
using namespace tf::app;
using namespace tf::testing;

namespace {

const QColor grey(128, 128, 128);

// The window owns the box. It is declared after the clock and the preference, so it is destroyed
// before them and the box's pointers to both stay valid for its whole life.
struct CheckboxFixture : ::testing::Test {
    FakeClock clock;
    kit::DesktopSettings desktop;
    kit::MotionPreference preference{&desktop};
    QWidget window;
    ThemeCheckbox* box;

    CheckboxFixture()
    {
        // The environment variable goes and desktop animations are reported on before the box
        // exists, so each test starts with motion allowed.
        qunsetenv("TF_REDUCE_MOTION");
        desktop.reportAnimationsEnabled(true);
        box = new ThemeCheckbox(&window, MotionContext{&clock, &preference});
        box->resize(box->sizeHint());
        box->setEmpty(grey);
        box->setFill(Qt::black);
        box->setTick(Qt::white);
    }

    // Ticked and shown `ms` into the motion.
    QImage tickedAt(double ms, qreal ratio)
    {
        box->setChecked(true);
        // The clock stays put and animate() stores the moment itself, so the picture is exact.
        // Each call replaces the motion of the one before, which lets a test call this repeatedly.
        box->animate(clock.now().addMSecs(-qint64(ms)));
        return drawn(*box, ratio);
    }
};

// How far the box reaches up above the middle row in a band of columns (in
// pixels' worth of alpha): the band whose top edge sits higher covers more.
double topCoverage(const QImage& image, double fromX, double toX)
{
    const qreal r = image.devicePixelRatio();
    // Columns and rows are given in logical pixels and scaled here: at ratio 2 the band 23 to 24
    // covers device columns 46 and 47, rows 0 to 43.
    return coverage(image, QRect(int(fromX * r), 0, int((toX - fromX) * r), int(22 * r)));
}

} // namespace

TEST_F(CheckboxFixture, TheSettledBoxSpans13To31WithRoundedCornersAtBothRatios)
{
    EXPECT_EQ(box->sizeHint(), QSize(44, 44));
    for (qreal r : {1.0, 2.0}) {
        const QImage image = tickedAt(320, r);
        const auto alphaAt = [&](double x, double y) { return image.pixelColor(int(x * r), int(y * r)).alpha(); };
        EXPECT_EQ(alphaAt(13, 22), 255) << r;
        // 1 / r is one device pixel, so this is the direct neighbour outside the edge: 12 at ratio
        // 1 and 12.5 at ratio 2.
        EXPECT_EQ(alphaAt(13 - 1 / r, 22), 0) << r;
        EXPECT_EQ(alphaAt(31 - 1 / r, 22), 255) << r;
        EXPECT_EQ(alphaAt(31, 22), 0) << r;
        EXPECT_EQ(alphaAt(22, 13), 255) << r;
        EXPECT_EQ(alphaAt(22, 31), 0) << r;
        // A corner of 5.25: its very tip is cut away, a little further in is solid.
        EXPECT_EQ(alphaAt(13, 13), 0) << r;
        EXPECT_EQ(alphaAt(15, 15), 255) << r;
        const double area = coverage(image, image.rect()) / (r * r);
        // Each rounded corner loses a quarter of (4 - pi) * 5.25², about 23.7 for all four, which
        // leaves roughly 300.3 of the 324 square pixels.
        EXPECT_NEAR(area, 18 * 18 - (4 - M_PI) * 5.25 * 5.25, 3) << r;
    }
}

TEST_F(CheckboxFixture, TheMotionScalesTurnsAndFadesTheMarkIn)
{
    for (qreal r : {1.0, 2.0}) {
        const double settled = coverage(tickedAt(320, r), QRect(0, 0, int(44 * r), int(44 * r)));
        const QImage start = tickedAt(0, r);
        // The box starts at 0.65 of its side, and the area shrinks by the square: 0.4225.
        EXPECT_NEAR(coverage(start, start.rect()) / settled, 0.65 * 0.65, 0.01) << r;
        // Turned 7° anticlockwise: the right half of the top edge stands higher.
        EXPECT_GT(topCoverage(start, 23, 24) - topCoverage(start, 20, 21), 0.25) << r;
        const QImage still = tickedAt(320, r);
        EXPECT_NEAR(topCoverage(still, 23, 24) - topCoverage(still, 20, 21), 0, 0.02) << r;

        struct Case {
            double ms;
            double markOpacity;
        };
        // The mark stays hidden until 75 ms and then fades in over 56 ms, easing out by a cube. At
        // 100 ms it is 25 / 56 of the way, so 1 - 0.554³ gives about 0.83; at 131 ms it is full.
        const Case cases[] = {{0, 0}, {50, 0}, {74, 0}, {100, 1 - std::pow(1 - 25.0 / 56, 3)}, {131, 1}, {320, 1}, {900, 1}};
        for (const Case& c : cases) {
            // A spot on an arm of the cross, white mark over the black box.
            const QColor spot = averageIn(tickedAt(c.ms, r), QRectF(21, 21, 1, 1));
            // White over black makes red equal to the mark's opacity, while the box beneath keeps
            // alpha at 255 even before the mark appears.
            EXPECT_NEAR(spot.redF(), c.markOpacity, 0.01) << c.ms << " ms at ratio " << r;
            EXPECT_EQ(spot.alpha(), 255);
        }
    }
}

TEST_F(CheckboxFixture, MixedDrawsAsOffAndOnlyAnEnabledBoxTintsUnderThePointer)
{
    ASSERT_TRUE(activate(window));
    leave(*box); // wherever the pointer happens to be
    ASSERT_FALSE(box->hovering());
    // This picture is the reference for both the mixed and the disabled box below.
    const QImage off = drawn(*box, 2);
    EXPECT_EQ(averageIn(off, QRectF(21, 21, 2, 2)), grey);

    box->setCheckState(Qt::PartiallyChecked);
    EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(drawn(*box, 2), off);

    box->setCheckState(Qt::Unchecked);
    enter(*box);
    ASSERT_TRUE(box->hovering());
    const QColor tinted = averageIn(drawn(*box, 2), QRectF(21, 21, 2, 2));
    // The tint goes 0.3 of the way from grey 128 to black, which leaves 89.6.
    EXPECT_NEAR(tinted.red(), 128 * 0.7, 1);

    // The pointer was never sent away, so the plain look has to come from the box being disabled.
    box->setEnabled(false);
    EXPECT_EQ(drawn(*box, 2), off);
}

TEST_F(CheckboxFixture, AClickTicksFromOffAndFromMixed)
{
    box->setCheckState(Qt::PartiallyChecked);
    box->click();
    EXPECT_EQ(box->checkState(), Qt::Checked);
    // The second click shows that mixed is not part of the cycle: the box goes to unchecked.
    box->click();
    EXPECT_EQ(box->checkState(), Qt::Unchecked);
}

TEST_F(CheckboxFixture, AnimateRunsOneMotionToItsSettledLook)
{
    box->setChecked(true);
    box->animate(clock.now());
    // Starting again at once would leave two sleeping coroutines if the first were not stopped.
    box->animate(clock.now());
    EXPECT_TRUE(box->isAnimating());
    clock.advance(16ms);
    EXPECT_EQ(clock.sleeperCount(), 1u) << "the first motion ended when the second began";
    EXPECT_DOUBLE_EQ(box->motion().ms, 16);
    clock.advance(160ms);
    EXPECT_DOUBLE_EQ(box->motion().ms, 176);
    // 16 + 160 + 160 = 336 ms, past the 320 at which the look is settled, so playback must have
    // ended as well.
    clock.advance(160ms);
    EXPECT_EQ(box->motion(), ActionMotion::settled);
    EXPECT_FALSE(box->isAnimating());
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

TEST_F(CheckboxFixture, AnimateWithoutAStartOrUnderReducedMotionSettlesAtOnce)
{
    struct Case {
        const char* what;
        bool reduce;
        std::optional<qint64> startMs; // before now; negative: in the future
        double shownMs;
        bool animating;
    };
    // A start that lies too far back or ahead still begins a playback and shows its raw time, 400
    // or -100. Only a missing start or reduced motion skips the playback.
    const Case cases[] = {
        {"no start", false, std::nullopt, 320, false},
        {"reduced motion, started 50 ms ago", true, 50, 320, false},
        {"started 50 ms ago", false, 50, 50, true},
        {"started longer ago than the motion", false, 400, 400, true},
        {"starting in 100 ms", false, -100, -100, true},
    };
    for (const Case& c : cases) {
        desktop.reportAnimationsEnabled(!c.reduce);
        box->setChecked(true);
        // The value is negated, so 50 gives a start 50 ms ago and -100 one that is 100 ms ahead.
        box->animate(c.startMs ? std::optional(clock.now().addMSecs(-*c.startMs)) : std::nullopt);
        EXPECT_DOUBLE_EQ(box->motion().ms, c.shownMs) << c.what;
        EXPECT_EQ(box->isAnimating(), c.animating) << c.what;
        // One second outlasts the longest case, 100 ms of waiting plus 320 ms of motion, so no
        // playback runs on into the next case.
        clock.advance(1s);
        EXPECT_EQ(box->motion(), ActionMotion::settled) << c.what;
        EXPECT_FALSE(box->isAnimating()) << c.what;
    }
}

TEST_F(CheckboxFixture, ABoxDeletedMidMotionIsNotTouchedAgain)
{
    box->setChecked(true);
    box->animate(clock.now());
    clock.advance(32ms);
    // Deleting a child also takes it off its parent's list, so the window does not delete it a
    // second time.
    delete box;
    clock.advance(16ms);
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

TEST(CheckMark, TheCrossScalesByTheWidthAloneFromTheTopLeftCorner)
{
    // 1.5 pixels a grid unit on both axes: the arm ends bend out to grid
    // 6.43 and 17.57 (halfway along their curves), beyond the height of 18.
    const QPainterPath mark = roundedCrossPath(QRectF(10, 20, 36, 18));
    const QRectF span = mark.boundingRect();
    EXPECT_NEAR(span.top() - 20, 6.43 * 1.5, 1e-9);
    EXPECT_NEAR(span.bottom() - 20, 17.57 * 1.5, 1e-9);
    EXPECT_NEAR(span.left() - 10, 6.43 * 1.5, 1e-9);
    EXPECT_NEAR(span.right() - 10, 17.57 * 1.5, 1e-9);
    // The first point is grid (12, 12), where the arms meet. The second is grid (12, 8), in the
    // gap between the two upper arms.
    EXPECT_TRUE(mark.contains(QPointF(10 + 18, 20 + 18)));
    EXPECT_FALSE(mark.contains(QPointF(10 + 18, 20 + 12)));
}

TEST(CheckMark, TransformAroundTheCentreLeavesAnUnturnedUnscaledPathBitForBit)
{
    // Fractions such as 0.1 and 0.7 have no exact binary form, so a needless trip through a
    // transform could show up in the last bits.
    QPainterPath path = roundedCrossPath(QRectF(0.1, 0.7, 17.3, 3));
    const QPainterPath before = path;
    transformAroundCenter(path, 1, 0);
    ASSERT_EQ(path.elementCount(), before.elementCount());
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element a = path.elementAt(i);
        const QPainterPath::Element b = before.elementAt(i);
        // Compares bytes because == would let -0.0 pass for 0.0.
        EXPECT_EQ(std::memcmp(&a.x, &b.x, sizeof a.x), 0);
        EXPECT_EQ(std::memcmp(&a.y, &b.y, sizeof a.y), 0);
    }

    QPainterPath square;
    square.addRect(0, 0, 10, 10);
    QPainterPath grown = square;
    transformAroundCenter(grown, 2, 0);
    // Doubling a 10 pixel square about its centre (5, 5) moves each edge out by 5.
    EXPECT_EQ(grown.boundingRect(), QRectF(-5, -5, 20, 20));
    // A quarter turn clockwise on screen takes the top-right corner of this
    // triangle to the bottom right.
    QPainterPath triangle;
    triangle.moveTo(0, 0);
    triangle.lineTo(10, 0);
    triangle.lineTo(10, 10);
    triangle.closeSubpath();
    transformAroundCenter(triangle, 1, 90);
    // Corner (10, 0) lies at (5, -5) from the centre (5, 5); the quarter turn takes that to (5,
    // 5), which is the point (10, 10).
    EXPECT_NEAR(triangle.elementAt(1).x, 10, 1e-9);
    EXPECT_NEAR(triangle.elementAt(1).y, 10, 1e-9);
}
