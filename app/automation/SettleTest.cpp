/*
 * Runs Settle on a clock that moves only when a test advances it, with its own deferred-work
 * counter and a drain that merely counts its calls. Tasks start at once and resume inside the
 * signal or clock step that wakes them, so a test can check isReady right after each move.
 * Conditions are set through the model's status, queued changes and deferred work, and results are
 * read from the tasks, the run records and the captured log lines.
 */
#include "app/automation/Settle.h"

#include "app/automation/RunRecords.h"
#include "app/automation/SnapshotLog.h"
#include "app/shell/DeferredWork.h"
#include "core/model/records/RootRecord.h"
#include "core/store/Store.h"
#include "platform/async/Blocking.h"
#include "testing/app/AppModelFixture.h"
#include "testing/store/RecordMakers.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using namespace std::chrono_literals;
using app::Settle;

// Starts each test at rest: status idle, nothing queued, no deferred work. A test then disturbs
// just the condition it is about, before or after it calls makeSettle.
class SettleTest : public AppModelFixture {
protected:
    std::unique_ptr<app::AppModel> model;
    app::DeferredWork deferred{clock};
    int drains = 0;
    QStringList logged;
    app::SnapshotLogSink previousSink;

    void SetUp() override
    {
        // No time zone to adopt: an idle status queues nothing.
        zone = QString();
        model = primary();
        model->syncStatusChanged(SyncStatus::idle(clock.now()));
        // The unsettled steps are shared by the whole process, so entries of an earlier test would
        // otherwise show up in this one.
        app::RunRecords::clearForTest();
        previousSink = app::setSnapshotLogSink([this](const QString& line) { logged.append(line); });
    }
    // The sink installed in SetUp captures this fixture and must not outlive it.
    void TearDown() override { app::setSnapshotLogSink(previousSink); }

    std::unique_ptr<Settle> makeSettle()
    {
        Settle::Sources sources;
        sources.clock = &clock;
        sources.deferred = &deferred;
        // Finishes without suspending, so a step that is at rest can be ready as soon as it is
        // called.
        sources.drain = [this]() -> QCoro::Task<void> {
            ++drains;
            co_return;
        };
        return std::make_unique<Settle>(*model, sources);
    }

    // A change that stays queued: the fake socket never reaches a server.
    void queueChange() { addList(*model, QStringLiteral("Errands")); }
};

TEST_F(SettleTest, AStepWithNothingToWaitForEndsAfterTwoDrainsWithoutSleeping)
{
    auto settle = makeSettle();
    // The model's own timers sleep on the clock too.
    const std::size_t sleepers = clock.sleeperCount();
    // The task runs eagerly: at rest, it passes both drains before the call returns.
    QCoro::Task<void> step = settle->step(10.0);
    EXPECT_TRUE(step.isReady());
    EXPECT_EQ(drains, 2);
    // An unchanged count shows that nextChange, which would start a timer, was never reached.
    EXPECT_EQ(clock.sleeperCount(), sleepers);
    EXPECT_TRUE(app::RunRecords::unsettledSteps().isEmpty());
    EXPECT_TRUE(logged.isEmpty());
}

TEST_F(SettleTest, AStepThatNeverRestsIsLoggedAndRecordedOnceAtItsLimit)
{
    queueChange();
    model->syncStatusChanged(SyncStatus::offline(QStringLiteral("The server can't be reached.")));
    auto settle = makeSettle();
    QCoro::Task<void> step = settle->step(10.0);
    // 9.98 s lies just below the 9.99 s at which a limit of 10 counts as reached, so the check
    // after the signal still waits on.
    clock.advance(9980ms);
    // Wake-ups before the limit only cost a check.
    emit model->storeDidChange();
    EXPECT_FALSE(step.isReady());
    EXPECT_TRUE(app::RunRecords::unsettledSteps().isEmpty());
    clock.advance(20ms);
    ASSERT_TRUE(step.isReady());
    // One entry in spite of several wake-ups: only the check that gives up records anything.
    EXPECT_EQ(app::RunRecords::unsettledSteps(),
        QStringList{QStringLiteral("offline(\"The server can't be reached.\") unsent:true deferred:0")});
    EXPECT_EQ(logged, QStringList{QStringLiteral("snapshot: step unsettled after 10.0s: sync offline(\"The server "
                                                 "can't be reached.\"), unsent true, deferred 0")});
    EXPECT_EQ(settle->waiters(), 0u);
}

// A step that signed out takes the model away while the run waits: every
// wait ends at once, and the next ones find nothing to wait for.
TEST_F(SettleTest, TheWaitsEndWithTheModel)
{
    queueChange();
    model->syncStatusChanged(SyncStatus::offline(QStringLiteral("The server can't be reached.")));
    auto settle = makeSettle();
    QCoro::Task<void> step = settle->step(10.0);
    // Neither demand is met here: no change past the current count, and no root at revision 4.
    // Only the model's end can finish this wait before its limit.
    QCoro::Task<void> quiet = settle->wait(settle->changes(), false, QStringLiteral("root-1"), 4, 10.0);
    ASSERT_FALSE(step.isReady());
    ASSERT_FALSE(quiet.isReady());
    // Destroying the model wakes both waits through its destroyed signal; the clock has not moved.
    model.reset();
    EXPECT_TRUE(step.isReady());
    EXPECT_TRUE(quiet.isReady());
    EXPECT_EQ(settle->waiters(), 0u);
    EXPECT_TRUE(settle->facts().atRest());
    EXPECT_TRUE(settle->step(10.0).isReady());
    // A model that is gone counts as rest, so neither step left an entry.
    EXPECT_TRUE(app::RunRecords::unsettledSteps().isEmpty());
}

TEST_F(SettleTest, AChangeWakesEveryWaiterOnceAndTheirTimersWakeNobodyLater)
{
    auto settle = makeSettle();
    QCoro::Task<void> first = settle->nextChange(5.0);
    QCoro::Task<void> second = settle->nextChange(1.0);
    EXPECT_EQ(settle->waiters(), 2u);
    emit model->storeDidChange();
    EXPECT_TRUE(first.isReady());
    EXPECT_TRUE(second.isReady());
    EXPECT_EQ(settle->waiters(), 0u);
    QCoro::Task<void> third = settle->nextChange(10.0);
    // The first two timers still run out; each only wakes who waits then.
    clock.advance(std::chrono::seconds(5));
    // Ready at 5 s at the latest, well short of its own 10 s, because the older timers call the
    // same resumeAll.
    EXPECT_TRUE(third.isReady());
    // Only the signal counted; timers that run out are no change.
    EXPECT_EQ(settle->changes(), 1);
}

TEST_F(SettleTest, AStepEndsAsSoonAsTheLastDeferredWorkEnds)
{
    // Begun before the step, so its first check finds one piece of work pending and goes to sleep.
    deferred.begin();
    auto settle = makeSettle();
    QCoro::Task<void> step = settle->step(10.0);
    clock.advance(1s);
    EXPECT_FALSE(step.isReady());
    deferred.finish();
    // No change was signalled and the clock stood still: the counter's own finish signal woke the
    // step, which then found nothing pending.
    EXPECT_TRUE(step.isReady());
    EXPECT_TRUE(app::RunRecords::unsettledSteps().isEmpty());
}

TEST_F(SettleTest, TheQuietWaitRestartsOnAChangeButNotOnTheEndOfDeferredWork)
{
    auto settle = makeSettle();
    // With anyChange set and no root, only rest and the quiet period matter. Without a change it
    // would end at 0.3 s.
    QCoro::Task<void> wait = settle->wait(0, true, std::nullopt, 0, 5.0);
    clock.advance(200ms);
    emit model->storeDidChange();
    clock.advance(200ms);
    // Quiet since 0.2 s: not before 0.5 s.
    EXPECT_FALSE(wait.isReady());
    deferred.begin();
    deferred.finish();
    // The finish wakes the wait at 0.4 s but leaves the last change at 0.2 s. Had it counted as a
    // change, the end would move to 0.7 s.
    EXPECT_FALSE(wait.isReady());
    // This reaches 0.499 s, and the next millisecond completes the 0.3 s since the change.
    clock.advance(99ms);
    EXPECT_FALSE(wait.isReady());
    clock.advance(1ms);
    EXPECT_TRUE(wait.isReady());
    EXPECT_EQ(settle->changes(), 1);
}

TEST_F(SettleTest, AWaitForAChangeEndsAtItsLimitWhenNoneComes)
{
    auto settle = makeSettle();
    // The baseline is the current count, so the model being at rest throughout is not enough to
    // end the wait.
    QCoro::Task<void> wait = settle->wait(settle->changes(), false, std::nullopt, 0, 2.0);
    deferred.begin();
    deferred.finish();
    clock.advance(1999ms);
    EXPECT_FALSE(wait.isReady()) << "the end of deferred work is no change";
    clock.advance(1ms);
    EXPECT_TRUE(wait.isReady());
    EXPECT_TRUE(app::RunRecords::unsettledSteps().isEmpty()) << "the quiet wait gives up silently";
}

TEST_F(SettleTest, TheQuietWaitNeedsTheRootAtItsRevision)
{
    auto settle = makeSettle();
    QCoro::Task<void> wait = settle->wait(0, true, QStringLiteral("root-1"), 3, 1.0);
    // Rest and quiet were reached at 0.3 s, so by now only the root holds the wait back. It ends
    // at its limit of 1 s without the root ever appearing.
    clock.advance(999ms);
    EXPECT_FALSE(wait.isReady()) << "no root row: not ready";
    clock.advance(1ms);
    EXPECT_TRUE(wait.isReady());
}

// The server's answer to a push often moves the root's revision and nothing
// a pane draws: a probe waiting for it is asked again all the same.
TEST_F(SettleTest, AProbeHearsARevisionThatMovedAlone)
{
    model->store().writeFromServer([](sql::Handle& h) {
        Store::saveRow(RootRecord(qs("root-1"), 3), h);
        Store::saveRow(makeList(qs("l1")), h);
        Store::saveRow(makeTask(qs("t1"), qs("l1")), h);
    });
    // Delivers the signals of this first write now, so that they neither wake the probe nor get
    // counted below.
    drainEvents();
    auto settle = makeSettle();
    QCoro::Task<std::optional<std::int64_t>> found = settle->until<std::int64_t>(5.0, [&] {
        const std::optional<std::int64_t> revision = model->store().revision(EntityType::root, qs("root-1"));
        // The first ask finds revision 3 and answers none, which leaves the probe waiting for a
        // signal.
        return revision == 4 ? revision : std::nullopt;
    });
    // Made after the first drain, so it counts only what the second write causes.
    ModelSignals heard(*model);
    // Moves two revisions and leaves the rows' contents alone, so the model has no store change to
    // report.
    model->store().writeFromServer([](sql::Handle& h) {
        Store::setRevision(EntityType::root, qs("root-1"), 4, h);
        Store::setRevision(EntityType::task, qs("t1"), 6, h);
    });
    drainEvents();
    EXPECT_EQ(heard.storeChanges, 0) << "nothing a pane draws moved";
    // The clock was not advanced, so the wake-up came from the revision signal and not from the
    // timer.
    ASSERT_TRUE(found.isReady());
    EXPECT_EQ(blockOn(std::move(found)), std::optional<std::int64_t>(4));
}

TEST_F(SettleTest, AProbeIsAskedOnceWithAZeroLimitAndAgainAfterEachChange)
{
    auto settle = makeSettle();
    int asked = 0;
    // The probe is asked before the remaining time is checked, so a limit of 0 still gets one
    // answer.
    QCoro::Task<std::optional<int>> none = settle->until<int>(0.0, [&]() -> std::optional<int> {
        ++asked;
        return std::nullopt;
    });
    ASSERT_TRUE(none.isReady());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(blockOn(std::move(none)), std::nullopt);

    asked = 0;
    bool there = false;
    QCoro::Task<std::optional<int>> found = settle->until<int>(5.0, [&]() -> std::optional<int> {
        ++asked;
        return there ? std::optional<int>(7) : std::nullopt;
    });
    clock.advance(1s);
    // A second passed without a signal, and the timer is set for the full 5 s, so nothing asked
    // again.
    EXPECT_EQ(asked, 1) << "no polling between changes";
    there = true;
    // The value alone wakes nobody; a signal has to follow it. A status change serves as well as a
    // store change.
    emit model->syncStatusDidChange();
    ASSERT_TRUE(found.isReady());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(blockOn(std::move(found)), std::optional<int>(7));
}

// The functions tested are static and need neither model nor clock, hence no fixture.
TEST(SettleText, StatusesAndLimitsReadAsTheLogShowsThem)
{
    struct Case {
        SyncStatus status;
        const char* text;
    };
    // The first two cases show the idle date losing its 200 ms and being moved from +01:00 to UTC.
    // The last two show quotes, a backslash and a newline escaped, so that a status stays on one
    // log line.
    const Case cases[] = {
        {SyncStatus::idle(QDateTime::fromString(QStringLiteral("2024-03-04T12:00:40.200Z"), Qt::ISODateWithMs)),
            "idle(2024-03-04 12:00:40 +0000)"},
        {SyncStatus::idle(QDateTime::fromString(QStringLiteral("2024-03-04T13:00:05+01:00"), Qt::ISODate)),
            "idle(2024-03-04 12:00:05 +0000)"},
        {SyncStatus::syncing(), "syncing"},
        {SyncStatus::failed(QStringLiteral("Sync failed")), "failed(\"Sync failed\")"},
        {SyncStatus::limited(QStringLiteral("Too many \"changes\"")), "limited(\"Too many \\\"changes\\\"\")"},
        {SyncStatus::offline(QStringLiteral("a\\b\nc")), "offline(\"a\\\\b\\nc\")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Settle::statusText(c.status), QString::fromUtf8(c.text));
    }
    // A whole number gains its ".0"; the other two already have a fraction and stay at their
    // shortest form.
    EXPECT_EQ(Settle::secondsText(10.0), QStringLiteral("10.0"));
    EXPECT_EQ(Settle::secondsText(2.5), QStringLiteral("2.5"));
    EXPECT_EQ(Settle::secondsText(0.1), QStringLiteral("0.1"));
}

} // namespace
} // namespace tf::testing
