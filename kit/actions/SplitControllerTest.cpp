/*
 * Drives a three-pane splitter through resizing, collapsing, animation and saved state, and checks
 * the pixel widths that result. The fixture is built afresh for each test on a clock that the
 * tests advance by hand, so moments inside the 200 ms collapse can be picked exactly. Expected
 * widths follow from the splitter's width less its two handles of 2 pixels.
 */
#include "kit/actions/SplitController.h"

#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace tf;
using namespace tf::kit;

namespace {

// Three panes as a main window has them: a fixed-range sidebar, a middle
// pane that takes resizes, and a collapsible right pane that starts shut.
struct SplitFixture : ::testing::Test {
    FakeClock clock;
    QSplitter splitter{Qt::Horizontal};
    // Uses the clock and splitter above, so it must stay declared after them: members are
    // destroyed in reverse order.
    SplitController split{&splitter, clock};

    SplitFixture()
    {
        split.addPane(new QWidget, {200, 300, true, false, false});
        split.addPane(new QWidget, {300, QWIDGETSIZE_MAX, false, true, false});
        split.addPane(new QWidget, {250, 400, true, false, true});
        splitter.setHandleWidth(2);
        splitter.resize(1000, 500);
        splitter.show();
        // Pins a known start once the splitter has its size: 200 for the sidebar, the rest for the
        // middle.
        split.setThicknessNow(0, 200);
    }

    std::vector<int> sizes() const
    {
        const QList<int> s = splitter.sizes();
        return {s.begin(), s.end()};
    }
};

TEST_F(SplitFixture, TheMiddlePaneTakesWindowResizesAndTheRangesHold)
{
    EXPECT_TRUE(split.isCollapsed(2));
    // 1000 less two handles of 2 leaves 996; the sidebar has 200 of it.
    EXPECT_EQ(sizes(), (std::vector<int>{200, 796, 0}));

    splitter.resize(1200, 500);
    EXPECT_EQ(sizes(), (std::vector<int>{200, 996, 0}));

    struct Case {
        int asked;
        int shown;
    };
    // A width inside 200 to 300 holds, while 320 and 150 are clamped to the ends. The sum of 1196
    // shows that the middle pane takes up exactly the difference.
    for (const Case& c : std::vector<Case>{{250, 250}, {320, 300}, {150, 200}}) {
        split.setThicknessNow(0, c.asked);
        EXPECT_EQ(split.thickness(0), c.shown) << c.asked;
        EXPECT_EQ(split.thickness(0) + split.thickness(1), 1196) << c.asked;
    }
}

TEST_F(SplitFixture, ACollapseAtOnceAndAnimatedEndsOnTheRememberedWidth)
{
    QSignalSpy changes(&split, &SplitController::collapsedChanged);
    split.setCollapsed(2, false, false);
    EXPECT_EQ(split.thickness(2), 250);
    EXPECT_EQ(changes.count(), 1);
    // 330 is inside 250 to 400 but not the minimum, so the later expansion can tell a remembered
    // width from a default.
    split.setThicknessNow(2, 330);

    split.setCollapsed(2, true, true);
    EXPECT_TRUE(split.isAnimating());
    EXPECT_TRUE(split.willBeCollapsed(2));
    clock.advance(100ms);
    const int halfway = split.thickness(2);
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 330);
    // Still only the expansion's signal: an animated collapse reports at its end, at 200 ms.
    EXPECT_EQ(changes.count(), 1);
    clock.advance(100ms);
    EXPECT_FALSE(split.isAnimating());
    EXPECT_TRUE(split.isCollapsed(2));
    EXPECT_EQ(changes.count(), 2);

    // Open again: the width it had, not its minimum.
    split.toggle(2, true);
    clock.advance(200ms);
    EXPECT_EQ(split.thickness(2), 330);
    EXPECT_EQ(split.thickness(0), 200);
    EXPECT_EQ(splitter.widget(2)->minimumWidth(), 250);
}

TEST_F(SplitFixture, AChangeOfMindDuringTheAnimationWins)
{
    split.setCollapsed(2, false, true);
    clock.advance(50ms);
    split.setCollapsed(2, true, true);
    // Well past both 200 ms runs, so a leftover of the first would show by now.
    clock.advance(500ms);
    EXPECT_TRUE(split.isCollapsed(2));

    // At once during an animation: the running one stops where it is asked.
    split.setCollapsed(2, false, true);
    clock.advance(50ms);
    split.setCollapsed(2, false, false);
    EXPECT_FALSE(split.isAnimating());
    EXPECT_EQ(split.thickness(2), 250);
    clock.advance(500ms);
    EXPECT_EQ(split.thickness(2), 250);
}

TEST_F(SplitFixture, AStateRoundTripsAndAForeignOneChangesNothing)
{
    split.setThicknessNow(0, 280);
    const QByteArray saved = split.saveState();
    split.setThicknessNow(0, 210);

    EXPECT_TRUE(split.restoreState(saved));
    EXPECT_EQ(split.thickness(0), 280);
    EXPECT_TRUE(split.isCollapsed(2));

    EXPECT_FALSE(split.restoreState(QByteArray("not a state")));
    EXPECT_EQ(split.thickness(0), 280);
}

TEST_F(SplitFixture, GoneWithItsSplitterMidAnimationNothingIsTouched)
{
    auto* own = new QSplitter;
    auto* controller = new SplitController(own, clock);
    controller->addPane(new QWidget, {100, 200, false, true, false});
    controller->addPane(new QWidget, {100, 200, true, false, false});
    own->resize(400, 200);
    own->show();
    controller->setCollapsed(1, true, true);
    clock.advance(50ms);
    // Both go 50 ms into the collapse, controller first. The advance then passes the animation's
    // end, and reaching the last line is the check.
    delete controller;
    delete own;
    clock.advance(500ms);
    SUCCEED();
}

} // namespace
