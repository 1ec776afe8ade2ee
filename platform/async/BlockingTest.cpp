#include "platform/async/Blocking.h"

#include "platform/async/OneShot.h"
#include "platform/clock/Clock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

using namespace std::chrono_literals;

namespace tf {
namespace {

QCoro::Task<int> answerAfterSleep(Clock& clock)
{
    co_await clock.sleep(1ms);
    co_return 42;
}

QCoro::Task<int> failAfterSleep(Clock& clock)
{
    co_await clock.sleep(1ms);
    throw TfError(QStringLiteral("boom"));
}

// The clock is advanced from the nested event loop, so blockOn must really
// run the loop until the task ends.
void advanceFromTheLoop(FakeClock& clock)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&clock] { clock.advance(1s); }, Qt::QueuedConnection);
}

TEST(BlockingTest, runsTheLoopUntilTheTaskEndsThenReturnsOrRethrows)
{
    FakeClock clock;
    advanceFromTheLoop(clock);
    EXPECT_EQ(blockOn(answerAfterSleep(clock)), 42);
    advanceFromTheLoop(clock);
    EXPECT_THROW(blockOn(failAfterSleep(clock)), TfError);
}

QCoro::Task<int> immediate()
{
    co_return 7;
}

TEST(BlockingTest, taskThatIsAlreadyDoneNeedsNoLoop)
{
    EXPECT_EQ(blockOn(immediate()), 7);
}

} // namespace
} // namespace tf

namespace tf {
namespace {

QCoro::Task<int> answerWhenGiven(OneShot<int> answer)
{
    co_return co_await answer;
}

TEST(BlockingForTest, givesTheAnswerWithinTheLimitOrNoneAndLetsALateAnswerLand)
{
    FakeClock clock;
    advanceFromTheLoop(clock);
    EXPECT_EQ(blockOnFor(answerAfterSleep(clock), 10s), 42);
    advanceFromTheLoop(clock);
    EXPECT_THROW(blockOnFor(failAfterSleep(clock), 10s), TfError);

    // A service that never answers in time: the wait ends, and the answer
    // that comes after it finds nobody waiting.
    OneShot<int> late;
    EXPECT_EQ(blockOnFor(answerWhenGiven(late), 1ms), std::nullopt);
    EXPECT_TRUE(late.resolve(7));
}

} // namespace
} // namespace tf
