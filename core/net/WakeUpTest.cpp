#include "core/net/WakeUp.h"

#include <gtest/gtest.h>

#include <optional>

using namespace std::chrono_literals;

namespace tf {
namespace {

class WakeUpTest : public ::testing::Test {
protected:
    FakeClock clock;
    std::shared_ptr<WakeUp> wakeUp = std::make_shared<WakeUp>(clock);
    std::optional<bool> result;

    void wait(Clock::Duration upTo)
    {
        result.reset();
        auto run = [](std::shared_ptr<WakeUp> w, Clock::Duration d, std::optional<bool>* out) -> QCoro::Task<void> {
            *out = co_await w->wait(d);
        };
        static_cast<void>(run(wakeUp, upTo, &result));
    }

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

} // namespace
} // namespace tf
