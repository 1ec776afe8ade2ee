/*
 * Checks the animation values at rest, before the start, on keyframes and between them, then the
 * stretch and the record of running actions. Times are given as plain milliseconds or as offsets
 * from one fixed instant, so no test depends on the real clock.
 */
#include "core/present/ActionMotion.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <cmath>
#include <limits>

namespace tf {
namespace {

// In UTC, so the local time zone can't affect the differences.
const QDateTime t0(QDate(2026, 3, 3), QTime(8, 0), QTimeZone::utc());

struct Values {
    // The order matters: valuesAt and the expected lists fill these fields by position.
    double boxScale, boxTurn, crossScale, crossOpacity, strike, clothOpacity, starScale, starTurn, starOpacity;
};

Values valuesAt(double ms)
{
    const ActionMotion m(ms);
    return {m.boxScale(), m.boxTurn(), m.crossScale(), m.crossOpacity(), m.strike(), m.clothOpacity(), m.starScale(),
        m.starTurn(), m.starOpacity()};
}

// Compares with gtest's tolerance of a few units in the last place, which absorbs rounding in the
// easing.
void expectValues(const Values& got, const Values& want)
{
    EXPECT_DOUBLE_EQ(got.boxScale, want.boxScale);
    EXPECT_DOUBLE_EQ(got.boxTurn, want.boxTurn);
    EXPECT_DOUBLE_EQ(got.crossScale, want.crossScale);
    EXPECT_DOUBLE_EQ(got.crossOpacity, want.crossOpacity);
    EXPECT_DOUBLE_EQ(got.strike, want.strike);
    EXPECT_DOUBLE_EQ(got.clothOpacity, want.clothOpacity);
    EXPECT_DOUBLE_EQ(got.starScale, want.starScale);
    EXPECT_DOUBLE_EQ(got.starTurn, want.starTurn);
    EXPECT_DOUBLE_EQ(got.starOpacity, want.starOpacity);
}

TEST(ActionMotion, KeyframesAtRestAndAtTheStart)
{
    const ActionMotion unstarted(std::nullopt, t0);
    // A missing start gives exactly 320 ms, so even the exact comparison holds.
    EXPECT_EQ(unstarted, ActionMotion::settled);
    // The traces share the test's scope and pile up; the last one set tells which step failed.
    SCOPED_TRACE("settled");
    expectValues(valuesAt(320), {1, 0, 1, 1, 1, 1, 1, 0, 1});
    SCOPED_TRACE("start");
    // Curves whose first keyframe comes later hold its value from the start: the cross is at 0.85
    // although its frames begin at 75 ms.
    expectValues(valuesAt(0), {0.65, -7, 0.85, 0, 0, 0, 0.85, -5, 0});
    SCOPED_TRACE("a start in the future");
    // Negative times must look like the start and not run the curves backwards.
    expectValues(valuesAt(-40), {0.65, -7, 0.85, 0, 0, 0, 0.85, -5, 0});
    SCOPED_TRACE("long after");
    expectValues(valuesAt(5000), {1, 0, 1, 1, 1, 1, 1, 0, 1});
}

TEST(ActionMotion, CurvesPassThroughTheirKeyframesAndEaseOutBetween)
{
    EXPECT_DOUBLE_EQ(ActionMotion(176).boxScale(), 1.1);
    EXPECT_DOUBLE_EQ(ActionMotion(176).boxTurn(), 3);
    EXPECT_DOUBLE_EQ(ActionMotion(190).starScale(), 1.08);
    EXPECT_DOUBLE_EQ(ActionMotion(265).starScale(), 0.995);
    // The ramp starts at 75 ms and lasts 56, so it is complete at 131.
    EXPECT_DOUBLE_EQ(ActionMotion(131).crossOpacity(), 1);
    // Halfway through the first segment an ease-out cubic is 7/8 of the way.
    EXPECT_DOUBLE_EQ(ActionMotion(88).boxScale(), 0.65 + 0.45 * 0.875);
    // Ramps: halfway through the strike.
    EXPECT_DOUBLE_EQ(ActionMotion(90 + 82.5).strike(), 0.875);
}

TEST(ActionMotion, MotionFromAStartTime)
{
    EXPECT_DOUBLE_EQ(ActionMotion(t0, t0.addMSecs(176)).ms, 176);
    // The time is stored as it is, below zero too; limiting it is left to the curves.
    EXPECT_DOUBLE_EQ(ActionMotion(t0.addMSecs(50), t0).ms, -50);
}

// The peak is 1 plus room / height, limited to 1.07. Negative room and not a number add nothing.
TEST(ActionMotion, StretchOvershootFollowsTheRoom)
{
    struct Case {
        double height, room, peak;
    } cases[] = {
        {100, 3, 1.03},
        {100, 50, 1.07}, // capped
        {100, -1, 1.0},
        {100, std::numeric_limits<double>::quiet_NaN(), 1.0},
        {0.5, 0.02, 1.02}, // below one point the room counts as is
    };
    // 170 ms is the keyframe of the peak, so the value there is the peak itself with no easing in
    // it.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ActionMotion(170).stretch(c.height, c.room), c.peak) << c.height << " " << c.room;
    // Before the first keyframe at 20 ms the stretch waits at 0.04, whatever the room.
    EXPECT_DOUBLE_EQ(ActionMotion(10).stretch(100, 3), 0.04);
    EXPECT_DOUBLE_EQ(ActionMotion(320).stretch(100, 3), 1.0);
}

TEST(ActionMotion, StartsRememberRunningActionsOnly)
{
    using Action = ActionMotion::Action;
    ActionMotion::Starts starts;
    starts.begin(Action::check("a"), t0);
    EXPECT_EQ(starts.start(Action::check("a"), t0.addMSecs(310)), t0);
    // The end is exclusive: at exactly 320 ms the action no longer runs.
    EXPECT_EQ(starts.start(Action::check("a"), t0.addMSecs(320)), std::nullopt);
    // The kind is part of the key, so a tick doesn't count as a star of the same to-do.
    EXPECT_EQ(starts.start(Action::star("a"), t0), std::nullopt);

    // A repeated tick restarts; a star of the same to-do runs beside it.
    starts.begin({Action::check("a"), Action::star("a")}, t0.addMSecs(200));
    // Counted from the first tick this would be 400 ms and finished; the restart makes it 200.
    EXPECT_EQ(starts.start(Action::check("a"), t0.addMSecs(400)), t0.addMSecs(200));
    EXPECT_EQ(starts.start(Action::star("a"), t0.addMSecs(400)), t0.addMSecs(200));

    // The next begin clears what has finished.
    starts.begin(Action::check("b"), t0.addMSecs(600));
    // At 600 ms both earlier actions are 400 ms old, so begin drops them and only "b" is left.
    EXPECT_EQ(starts.times.size(), 1u);
    EXPECT_TRUE(starts.times.contains(Action::check("b")));
}

} // namespace
} // namespace tf
