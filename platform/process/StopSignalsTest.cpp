#include "platform/process/StopSignals.h"

#include "platform/error/TfError.h"

#include <QEventLoop>
#include <QTimer>

#include <csignal>

#include <gtest/gtest.h>

namespace tf {
namespace {

// Runs the event loop until `count` stop requests arrived; the timer only
// guards against a hang.
QList<int> collect(StopSignals& stop, qsizetype count)
{
    QList<int> seen;
    QEventLoop loop;
    QObject::connect(&stop, &StopSignals::stopRequested, &loop, [&](int signalNumber) {
        seen.append(signalNumber);
        if (seen.size() == count)
            loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return seen;
}

TEST(StopSignals, InterruptAndTerminateReachTheEventLoop)
{
    StopSignals stop;
    ASSERT_EQ(std::raise(SIGINT), 0);
    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_EQ(collect(stop, 2), (QList<int>{SIGINT, SIGTERM}));
}

TEST(StopSignals, OnlyOneAtATimeAndDefaultsComeBack)
{
    {
        StopSignals stop;
        EXPECT_THROW(StopSignals second, TfError);
    }
    struct sigaction current {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, SIG_DFL);
    StopSignals again;
}

} // namespace
} // namespace tf
