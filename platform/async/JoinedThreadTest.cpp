#include "platform/async/JoinedThread.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFuture>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace tf {
namespace {

// Each piece of work runs on a thread of its own, which ends with it: what
// the thread kept for itself is freed by then.
TEST(JoinedThread, WorkRunsOnAThreadOfItsOwnThatEndsWithIt)
{
    struct Kept {
        std::atomic<int>* freed;
        ~Kept() { ++*freed; }
    };
    std::atomic<int> freed = 0;
    std::thread::id ranOn;
    QFuture<void> future = runOnJoinedThread([&] {
        thread_local Kept kept{&freed};
        (void)kept;
        ranOn = std::this_thread::get_id();
    });
    future.waitForFinished();
    EXPECT_NE(ranOn, std::this_thread::get_id());
    // A guard against a hang, not a timing check.
    const QDeadlineTimer guard(10000);
    while (freed == 0 && !guard.hasExpired())
        std::this_thread::yield();
    EXPECT_EQ(freed, 1);
}

TEST(JoinedThread, WhatTheWorkThrowsIsTheFuturesToRethrow)
{
    QFuture<void> future = runOnJoinedThread([] { throw std::runtime_error("no TLS here"); });
    EXPECT_THROW(future.waitForFinished(), std::runtime_error);
    EXPECT_TRUE(future.isFinished());
}

} // namespace
} // namespace tf
