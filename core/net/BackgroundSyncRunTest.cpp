/*
 * Drives BackgroundSyncRun with a fake clock, so deadlines pass only when a test advances time,
 * and checks the BackgroundRefresh helpers at the end. The fixture builds runs with a 20 s
 * deadline and a 3 s grace, and counts how often the work and the stop request begin. Its stop
 * only counts and never ends the work, which lets the grace time run out.
 */
#include "core/net/BackgroundSyncRun.h"

#include "core/net/BackgroundRefresh.h"
#include "platform/error/TfError.h"

#include <gtest/gtest.h>

#include <optional>

using namespace std::chrono_literals;

namespace tf {
namespace {

using Outcome = BackgroundSyncRun::Outcome;

class BackgroundSyncRunTest : public ::testing::Test {
protected:
    int workStarts = 0;
    int stops = 0;
    FakeClock clock;

    // A work that takes `duration` of clock time and then throws `error` (if any).
    BackgroundSyncRun::Work work(Clock::Duration duration, std::optional<QString> error = std::nullopt)
    {
        return [this, duration, error]() -> QCoro::Task<void> {
            ++workStarts;
            co_await clock.sleep(duration);
            if (error) {
                throw TfError(*error);
            }
        };
    }

    BackgroundSyncRun::Stop stop()
    {
        return [this]() -> QCoro::Task<void> {
            ++stops;
            co_return;
        };
    }

    std::shared_ptr<BackgroundSyncRun> make(BackgroundSyncRun::Work w)
    {
        return std::make_shared<BackgroundSyncRun>(clock, 20s, 3s, std::move(w), stop());
    }

    static void runInto(std::shared_ptr<BackgroundSyncRun> run, std::optional<Outcome>* out)
    {
        // The run and the target pointer are parameters, not captures: parameters are copied into
        // the coroutine's frame, while captures would vanish with this lambda when the function
        // returns. The target must stay alive until the run ends.
        auto task = [](std::shared_ptr<BackgroundSyncRun> r, std::optional<Outcome>* o) -> QCoro::Task<void> {
            *o = co_await r->run();
        };
        static_cast<void>(task(std::move(run), out));
    }
};

TEST_F(BackgroundSyncRunTest, outcomesOfWorkThatEndsBeforeTheDeadline)
{
    struct Case {
        std::optional<QString> error;
        Outcome expected;
    };
    for (const Case& c : {Case {std::nullopt, Outcome::synced()}, Case {QStringLiteral("boom"), Outcome::failed("boom")}}) {
        auto run = make(work(1s, c.error));
        std::optional<Outcome> outcome;
        runInto(run, &outcome);
        clock.advance(1s);
        EXPECT_EQ(outcome, c.expected);
        // Moves well past the 20 s deadline to show that a finished run no longer asks its work to
        // stop.
        clock.advance(60s);
        EXPECT_EQ(stops, 0) << "the deadline timer was cancelled";
        ASSERT_TRUE(run->outcome());
        EXPECT_EQ(run->outcome()->kind(), c.expected.kind()) << run->outcome()->text().toStdString();
        EXPECT_EQ(run->outcome()->text(), c.expected.text());
    }
}

TEST_F(BackgroundSyncRunTest, aWorkThatNeverEndsIsStoppedAtTheDeadlineAndExpiresAfterTheGrace)
{
    auto run = make(work(24h));
    std::optional<Outcome> first;
    std::optional<Outcome> second;
    runInto(run, &first);
    // The second caller joins the same run, so both get one outcome and workStarts stays at 1.
    runInto(run, &second);
    clock.advance(20s);
    EXPECT_EQ(stops, 1);
    // At 20 s the stop has been requested but the work still sleeps, so there is no outcome until
    // the grace ends at 23 s.
    EXPECT_FALSE(first);
    clock.advance(3s);
    EXPECT_EQ(first, Outcome::expired());
    EXPECT_EQ(second, Outcome::expired());
    EXPECT_EQ(workStarts, 1);
}

TEST_F(BackgroundSyncRunTest, aWorkThatEndsAfterTheDeadlineIsStillExpired)
{
    // 21 s is past the deadline but within the grace, so the worker itself ends the run. Its
    // "late" error is dropped in favour of expired.
    auto run = make(work(21s, QStringLiteral("late")));
    std::optional<Outcome> outcome;
    runInto(run, &outcome);
    clock.advance(21s);
    EXPECT_EQ(outcome, Outcome::expired());
}

TEST_F(BackgroundSyncRunTest, expireBeforeRunEndsAtOnceWithoutStartingTheWork)
{
    auto run = make(work(1s));
    // With no work started, expire() merely marks the run; the later run() sees the mark and ends
    // without calling work or stop.
    static_cast<void>(run->expire());
    std::optional<Outcome> outcome;
    runInto(run, &outcome);
    EXPECT_EQ(outcome, Outcome::expired());
    EXPECT_EQ(workStarts, 0);
    EXPECT_EQ(stops, 0);
}

TEST(BackgroundRefreshTest, constantsAndSuccess)
{
    EXPECT_EQ(BackgroundRefresh::identifier(QStringLiteral("com.example.app")), QStringLiteral("com.example.app.refresh"));
    const QDateTime at(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    // 12:00 plus 900 s is 12:15.
    EXPECT_EQ(BackgroundRefresh::earliestBegin(at), at.addSecs(900));
    EXPECT_TRUE(BackgroundRefresh::succeeded(Outcome::synced()));
    EXPECT_FALSE(BackgroundRefresh::succeeded(Outcome::failed("x")));
    EXPECT_FALSE(BackgroundRefresh::succeeded(Outcome::expired()));
    EXPECT_EQ(BackgroundRefresh::deadline, 20s);
}

} // namespace
} // namespace tf
