/*
 * Drives a WakeUp on a FakeClock and moves time by advancing that clock. Each wait runs in a
 * detached coroutine that writes its outcome into an optional: empty while still waiting, true
 * after a nudge or stop, false after a time-out. EXPECT_FALSE(result) therefore checks that the
 * wait is still pending, while EXPECT_EQ(result, false) checks that it timed out.
 */
#include "core/net/WakeUp.h"

#include <gtest/gtest.h>

#include <optional>

using namespace std::chrono_literals;

namespace tf {
namespace {

class WakeUpTest : public ::testing::Test {
protected:
    FakeClock clock;
    // Built from clock, so clock has to stay declared above it.
    std::shared_ptr<WakeUp> wakeUp = std::make_shared<WakeUp>(clock);
    std::optional<bool> result;

    void wait(Clock::Duration upTo)
    {
        result.reset();
        // The lambda captures nothing: a coroutine keeps its parameters in its own frame, while
        // captures would die with the closure when this helper returns.
        auto run = [](std::shared_ptr<WakeUp> w, Clock::Duration d, std::optional<bool>* out) -> QCoro::Task<void> {
            *out = co_await w->wait(d);
        };
        static_cast<void>(run(wakeUp, upTo, &result));
    }

    // Ends a wait still pending while result, which its coroutine writes to, exists.
    void TearDown() override { wakeUp->stop(); }
};

TEST_F(WakeUpTest, aWaitEndsByNudgeWithTrueAndByTimeOutWithFalse)
{
    wait(10s);
    clock.advance(9s);
    EXPECT_FALSE(result);
    wakeUp->nudge();
    EXPECT_EQ(result, true);

    wait(10s);
    clock.advance(10s);
    EXPECT_EQ(result, false);
}

TEST_F(WakeUpTest, aRearmedWaitTimesOutOnItsNewDelayEitherWayAndANudgeStillComesFirst)
{
    struct Case {
        const char* name;
        Clock::Duration first;
        Clock::Duration rearmed;
    };
    for (const Case& c : {Case {"shorter", 600s, 2s}, Case {"longer", 2s, 5s}}) {
        SCOPED_TRACE(c.name);
        wait(c.first);
        clock.advance(1s);
        // In the longer case the deadline moves from 2 s to 1 + 5 = 6 s, so the next advance, to
        // 5.999 s, passes the old deadline without ending the wait.
        wakeUp->rearm(c.rearmed);
        clock.advance(c.rearmed - 1ms);
        EXPECT_FALSE(result) << "the first delay no longer counts";
        clock.advance(1ms);
        EXPECT_EQ(result, false);
        // Runs out the shorter case's 600 s timer with nobody waiting, before the next case
        // begins.
        clock.advance(600s);
    }

    wait(600s);
    wakeUp->rearm(2s);
    wakeUp->nudge();
    EXPECT_EQ(result, true);
    wakeUp->rearm(1s);
    wait(10s);
    clock.advance(2s);
    EXPECT_FALSE(result) << "a rearm without a waiter changes no later wait";
    clock.advance(8s);
    EXPECT_EQ(result, false);
}

TEST_F(WakeUpTest, manyNudgesWhileNobodyWaitsEndOneWaitOnly)
{
    wakeUp->nudge();
    wakeUp->nudge();
    wait(10s);
    EXPECT_EQ(result, true);
    wait(10s);
    EXPECT_FALSE(result);
    clock.advance(10s);
    EXPECT_EQ(result, false);
}

TEST_F(WakeUpTest, theTimerOfANudgedWaitDoesNotEndALaterWait)
{
    wait(5s);
    wakeUp->nudge();
    wait(10s);
    clock.advance(5s);
    EXPECT_FALSE(result) << "the old round's timer fired into the new wait";
    clock.advance(5s);
    EXPECT_EQ(result, false);
}

TEST_F(WakeUpTest, afterStopEveryWaitEndsAtOnce)
{
    wait(10s);
    wakeUp->stop();
    EXPECT_EQ(result, true);
    wait(10s);
    EXPECT_EQ(result, true);
}

// A round that fails as its clock is torn down (a request's time-out ending
// with the clock) waits again from inside the clock's destructor.
TEST(WakeUpClockTest, aWaitBegunWhileItsClockIsDestroyedEndsAsATimeOut)
{
    auto clock = std::make_unique<FakeClock>();
    auto wakeUp = std::make_shared<WakeUp>(*clock);
    std::optional<bool> result;
    auto run = [](Clock::Handle c, std::shared_ptr<WakeUp> w, std::optional<bool>* out) -> QCoro::Task<void> {
        try {
            co_await c.sleep(10s);
        } catch (const ClockStopped&) {
        }
        *out = co_await w->wait(600s);
    };
    static_cast<void>(run(*clock, wakeUp, &result));
    // The sleep throws ClockStopped here, so the 600 s wait begins now and has to end without any
    // further advance.
    clock.reset();
    EXPECT_EQ(result, false) << "the wait hangs, holding its loop for good";
}

} // namespace
} // namespace tf
