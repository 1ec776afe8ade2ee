/*
 * Drives FakeClock by hand and reads the outcome from a log of strings. The tests start coroutines
 * without awaiting them; a QCoro task runs at once up to its first suspension, so its sleeper is
 * already waiting when the test moves the clock. The coroutines then resume inside the clock's own
 * calls, which lets a test compare the log right after each call.
 */
#include "platform/clock/Clock.h"

#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace tf {
namespace {

struct Log {
    std::vector<QString> events;
};

// The name and the log are taken by value so that the coroutine's frame owns them after the call
// returns. The clock is only a reference, so the ClockStopped branch, which runs while the clock
// is being destroyed, does not ask it for the time.
QCoro::Task<void> sleepThenNote(FakeClock& clock, Clock::Duration duration, QString name, std::shared_ptr<Log> log)
{
    try {
        co_await clock.sleep(duration);
        log->events.push_back(name + QStringLiteral("@") + QString::number(clock.now().toSecsSinceEpoch() % 1000));
    } catch (const ClockStopped&) {
        log->events.push_back(name + QStringLiteral(" stopped"));
    }
}

QCoro::Task<void> tick(FakeClock& clock, int times, std::shared_ptr<Log> log)
{
    for (int i = 0; i < times; ++i) {
        // The next deadline counts from now() at the wake-up: after a jump to 100 it is 110, not
        // 20.
        co_await clock.sleep(10s);
        log->events.push_back(QStringLiteral("tick@") + QString::number(clock.now().toSecsSinceEpoch() % 1000));
    }
}

TEST(FakeClockTest, resumesSleepersInDeadlineOrderWithNowAtTheirDeadline)
{
    FakeClock clock(QDateTime::fromSecsSinceEpoch(1000000, Qt::UTC));
    auto log = std::make_shared<Log>();
    sleepThenNote(clock, 30s, "c", log);
    sleepThenNote(clock, 10s, "a", log);
    sleepThenNote(clock, 20s, "b1", log);
    sleepThenNote(clock, 20s, "b2", log);
    EXPECT_EQ(clock.sleeperCount(), 4u);

    clock.advance(5s);
    EXPECT_TRUE(log->events.empty());

    // Time goes from 5 to 25, past the deadlines 10 and 20 but short of 30, so "c" keeps sleeping.
    clock.advance(20s);
    EXPECT_EQ(log->events, (std::vector<QString>{"a@10", "b1@20", "b2@20"}));
    EXPECT_EQ(clock.now().toSecsSinceEpoch() % 1000, 25);
    EXPECT_EQ(clock.nextDeadline()->toSecsSinceEpoch() % 1000, 30);

    EXPECT_TRUE(clock.advanceToNextDeadline());
    EXPECT_EQ(log->events.back(), "c@30");
    EXPECT_FALSE(clock.advanceToNextDeadline());
}

TEST(FakeClockTest, sleeperThatSleepsAgainInsideTheWindowRunsEachTime)
{
    FakeClock clock(QDateTime::fromSecsSinceEpoch(1000000, Qt::UTC));
    auto log = std::make_shared<Log>();
    tick(clock, 3, log);
    sleepThenNote(clock, 15s, "mid", log);
    clock.advance(60s);
    EXPECT_EQ(log->events, (std::vector<QString>{"tick@10", "mid@15", "tick@20", "tick@30"}));
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

// A jump is a wake from sleep: what was due runs once, at the new time, in
// deadline order, and a sleeper that sleeps again counts from there.
TEST(FakeClockTest, aJumpResumesEachDueSleeperOnceAtTheNewTime)
{
    FakeClock clock(QDateTime::fromSecsSinceEpoch(1000000, Qt::UTC));
    auto log = std::make_shared<Log>();
    tick(clock, 3, log);
    sleepThenNote(clock, 15s, "mid", log);
    sleepThenNote(clock, 500s, "late", log);
    clock.jumpTo(QDateTime::fromSecsSinceEpoch(1000100, Qt::UTC));
    EXPECT_EQ(log->events, (std::vector<QString>{"tick@100", "mid@100"}));
    EXPECT_EQ(clock.now().toSecsSinceEpoch() % 1000, 100);
    EXPECT_EQ(clock.nextDeadline()->toSecsSinceEpoch() % 1000, 110);

    clock.jumpTo(QDateTime::fromSecsSinceEpoch(1000050, Qt::UTC));
    EXPECT_EQ(clock.now().toSecsSinceEpoch() % 1000, 100) << "time never goes back";
    // The second and third ticks fall at 110 and 120, which ends that coroutine; the one sleeper
    // left is "late", due at 500.
    clock.advance(20s);
    EXPECT_EQ(log->events, (std::vector<QString>{"tick@100", "mid@100", "tick@110", "tick@120"}));
    EXPECT_EQ(clock.sleeperCount(), 1u);
}

TEST(FakeClockTest, zeroSleepWaitsForAdvance)
{
    FakeClock clock;
    auto log = std::make_shared<Log>();
    sleepThenNote(clock, -5s, "z", log);
    EXPECT_TRUE(log->events.empty());
    clock.advance(0s);
    EXPECT_EQ(log->events.size(), 1u);
}

TEST(FakeClockTest, destroyingTheClockEndsPendingSleepersWithClockStopped)
{
    // Lives outside the block so that it can be read once the clock is gone.
    auto log = std::make_shared<Log>();
    {
        FakeClock clock;
        sleepThenNote(clock, 10s, "x", log);
        sleepThenNote(clock, 20s, "y", log);
    }
    EXPECT_EQ(log->events, (std::vector<QString>{"x stopped", "y stopped"}));
}

} // namespace
} // namespace tf
