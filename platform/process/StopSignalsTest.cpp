/*
 * Raises real signals in the test process and checks both what reaches the event loop and which
 * handler is installed afterwards. raise() returns only after the handler has run, so the byte is
 * already waiting when collect() starts its loop. Each StopSignals lives in a test's own scope, so
 * the default handlers are back before the next test.
 */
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

using SigHandler = void (*)(int);

SigHandler handlerOf(int signalNumber)
{
    // With a null new action, sigaction only reports the current one.
    struct sigaction current {};
    ::sigaction(signalNumber, nullptr, &current);
    return current.sa_handler;
}

TEST(StopSignals, InterruptAndTerminateReachTheEventLoop)
{
    StopSignals stop;
    ASSERT_EQ(std::raise(SIGINT), 0);
    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_EQ(collect(stop, 2), (QList<int>{SIGINT, SIGTERM}));
}

TEST(StopSignals, ASecondSignalKillsAsUsual)
{
    StopSignals stop;
    EXPECT_NE(handlerOf(SIGINT), SIG_DFL);
    ASSERT_EQ(std::raise(SIGINT), 0);
    EXPECT_EQ(collect(stop, 1), QList<int>{SIGINT});
    EXPECT_EQ(handlerOf(SIGINT), SIG_DFL);
    // The reset is per signal: SIGTERM keeps its handler after SIGINT has used up its own.
    EXPECT_NE(handlerOf(SIGTERM), SIG_DFL);
}

TEST(StopSignals, OnlyOneAtATimeAndDefaultsComeBack)
{
    {
        StopSignals stop;
        EXPECT_THROW(StopSignals second, TfError);
    }
    EXPECT_EQ(handlerOf(SIGTERM), SIG_DFL);
    EXPECT_NO_THROW({ StopSignals again; });
}

} // namespace
} // namespace tf
