/*
 * Plays the action motion against a fake clock and records when each step came and which moment it
 * showed. Time moves only when a test advances the clock, so frame counts and times can be
 * compared exactly. The cases cover a full play, early settling, a stop and the loss of the clock.
 */
#include "app/views/marks/PlayActionMotion.h"

#include "kit/desktop/DesktopSettings.h"
#include "kit/desktop/MotionPreference.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace std::chrono_literals;
using namespace tf;
using namespace tf::app;

namespace {

struct Frame {
    qint64 at; // ms since the call
    double ms;
};

// `called` is initialised from `clock`, which must therefore stay declared before it. The clock is
// held by pointer so that a test can destroy it during a play.
struct PlayFixture : ::testing::Test {
    std::unique_ptr<FakeClock> clock = std::make_unique<FakeClock>();
    kit::DesktopSettings desktop;
    kit::MotionPreference preference{&desktop};
    QDateTime called = clock->now();
    std::vector<Frame> frames;
    std::stop_source stop;

    PlayFixture()
    {
        qunsetenv("TF_REDUCE_MOTION");
        desktop.reportAnimationsEnabled(true);
    }

    void play(QDateTime since)
    {
        // The returned task is dropped: a QCoro task starts at once and runs on without its
        // handle.
        playActionMotion(MotionContext{clock.get(), &preference}, since,
                         [this](const ActionMotion& motion) { frames.push_back({called.msecsTo(clock->now()), motion.ms}); },
                         stop.get_token());
    }
};

} // namespace

TEST_F(PlayFixture, StepsEvery16MsAndEndsOnTheSettledMotion)
{
    play(called);
    clock->advance(1s);
    // Nineteen moving steps at 16 to 304 ms, then the settled one at 20 × 16 = 320 ms.
    ASSERT_EQ(frames.size(), 20u);
    for (std::size_t i = 0; i < 19; ++i) {
        EXPECT_EQ(frames[i].at, 16 * qint64(i + 1));
        EXPECT_DOUBLE_EQ(frames[i].ms, 16.0 * double(i + 1));
    }
    EXPECT_EQ(frames.back().at, 320);
    EXPECT_EQ(frames.back().ms, ActionMotion::settled.ms);
    EXPECT_EQ(clock->sleeperCount(), 0u);
}

TEST_F(PlayFixture, ReducedMotionAndAnOldStartGiveOneSettledStepAfter16Ms)
{
    struct Case {
        const char* what;
        bool reduce;
        qint64 startedAgo;
    };
    // In the last case 304 + 16 = 320 ms, which just reaches the limit because the comparison is
    // >=.
    const Case cases[] = {{"reduced motion", true, 0}, {"started 0.5 s ago", false, 500}, {"0.32 s past its start at the first frame", false, 304}};
    for (const Case& c : cases) {
        frames.clear();
        called = clock->now();
        desktop.reportAnimationsEnabled(!c.reduce);
        play(called.addMSecs(-c.startedAgo));
        clock->advance(15ms);
        EXPECT_TRUE(frames.empty()) << c.what;
        clock->advance(1s);
        ASSERT_EQ(frames.size(), 1u) << c.what;
        EXPECT_EQ(frames[0].at, 16) << c.what;
        EXPECT_EQ(frames[0].ms, ActionMotion::settled.ms) << c.what;
    }
}

TEST_F(PlayFixture, ReducedMotionAskedForMidwaySettlesAtTheNextFrame)
{
    play(called);
    clock->advance(32ms);
    desktop.reportAnimationsEnabled(false);
    clock->advance(1s);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[2].ms, ActionMotion::settled.ms);
}

TEST_F(PlayFixture, StoppingEndsItWithNoFurtherStep)
{
    play(called);
    // Steps came at 16 and 32 ms; the play now sleeps until 48 ms, where it sees the stop.
    clock->advance(40ms);
    ASSERT_EQ(frames.size(), 2u);
    stop.request_stop(); // mid-sleep
    clock->advance(1s);
    EXPECT_EQ(frames.size(), 2u);
    EXPECT_EQ(clock->sleeperCount(), 0u);

    frames.clear();
    play(called);
    EXPECT_EQ(clock->sleeperCount(), 0u) << "stopped before it began: it never sleeps";
    EXPECT_TRUE(frames.empty());
}

TEST_F(PlayFixture, AClockThatGoesAwayEndsItQuietly)
{
    play(called);
    clock->advance(16ms);
    // The sleeping play ends through ClockStopped. Another step would read the time through the
    // now null `clock`.
    clock.reset();
    EXPECT_EQ(frames.size(), 1u);
}
