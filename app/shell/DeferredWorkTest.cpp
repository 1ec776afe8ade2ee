/*
 * Drives the counter with a fake clock, so that time moves only by advance() and each step can be
 * checked at an exact moment. Items add their name to a list when they run and a spy counts the
 * finish signals; together with pending() these show what ran, in what order, and when the count
 * came back to zero.
 */
#include "app/shell/DeferredWork.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace tf::app {
namespace {

using std::chrono::milliseconds;

class DeferredWorkTest : public ::testing::Test {
protected:
    std::shared_ptr<DeferredItem> item(const char* name, QObject* owner = nullptr)
    {
        return std::make_shared<DeferredItem>([this, name] { ran.push_back(QString::fromLatin1(name)); }, owner);
    }

    FakeClock clock;
    // work keeps a reference to clock and finished watches work, so these members have to be
    // declared in this order.
    DeferredWork work{clock};
    QSignalSpy finished{&work, &DeferredWork::deferredDidFinish};
    QStringList ran;
};

TEST_F(DeferredWorkTest, TwoItemsGiveOneSignalAfterTheLaterHasRun)
{
    work.run(item("late"), 0.5);
    work.run(item("early"), 0.2);
    EXPECT_EQ(work.pending(), 2);

    clock.advance(milliseconds(200));
    EXPECT_EQ(ran, QStringList{"early"});
    EXPECT_EQ(work.pending(), 1);
    EXPECT_EQ(finished.count(), 0);

    clock.advance(milliseconds(300));
    EXPECT_EQ(ran, QStringList({"early", "late"}));
    EXPECT_EQ(work.pending(), 0);
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(DeferredWorkTest, ANoDelayItemStillWaitsForTheEventLoop)
{
    work.run(item("now"), 0);
    // Even a delay of 0 does not run the item inside run(); the clock has to be advanced, if only
    // by 0.
    EXPECT_TRUE(ran.isEmpty());
    clock.advance(milliseconds(0));
    EXPECT_EQ(ran, QStringList{"now"});
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(DeferredWorkTest, ACancelledItemOrOneWhoseOwnerIsGoneDoesNothingButStillLowersTheCount)
{
    auto cancelled = item("cancelled");
    auto owner = std::make_unique<QObject>();
    work.run(cancelled, 0.1);
    work.run(item("orphan", owner.get()), 0.1);
    work.run(item("kept", &work), 0.3);
    cancelled->cancel();
    owner.reset();

    clock.advance(milliseconds(100));
    // Two of the three items came due and did nothing, yet each lowered the count, from 3 to 1.
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_EQ(work.pending(), 1);
    EXPECT_EQ(finished.count(), 0);
    clock.advance(milliseconds(200));
    EXPECT_EQ(ran, QStringList{"kept"});
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(DeferredWorkTest, ACancelledLastItemStillSignalsTheEnd)
{
    auto only = item("only");
    work.run(only, 0.2);
    only->cancel();
    clock.advance(milliseconds(200));
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_EQ(work.pending(), 0);
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(DeferredWorkTest, ACompletionAtZeroStaysAtZeroAndSignalsAgain)
{
    // Nothing was begun, so each call finds 0, keeps it there and still emits.
    work.finish();
    work.finish();
    EXPECT_EQ(work.pending(), 0);
    EXPECT_EQ(finished.count(), 2);

    // Tracked work of a pane: raised at its start, lowered at its end.
    work.begin();
    work.begin();
    work.finish();
    EXPECT_EQ(finished.count(), 2);
    work.finish();
    EXPECT_EQ(work.pending(), 0);
    EXPECT_EQ(finished.count(), 3);
}

TEST_F(DeferredWorkTest, AnItemScheduledByAnotherKeepsTheCountUpUntilItHasRunToo)
{
    auto outer = std::make_shared<DeferredItem>([this] {
        ran.push_back("outer");
        // The inner item raises the count to 2 before the outer one's completion brings it back to
        // 1, so zero is not touched in between.
        work.run(item("inner"), 0.1);
    });
    work.run(outer, 0.2);
    clock.advance(milliseconds(200));
    EXPECT_EQ(ran, QStringList{"outer"});
    EXPECT_EQ(work.pending(), 1);
    EXPECT_EQ(finished.count(), 0);
    clock.advance(milliseconds(100));
    EXPECT_EQ(ran, QStringList({"outer", "inner"}));
    EXPECT_EQ(work.pending(), 0);
    EXPECT_EQ(finished.count(), 1);
}

} // namespace
} // namespace tf::app
