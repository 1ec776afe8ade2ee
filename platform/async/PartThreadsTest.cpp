#include "platform/async/PartThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tf {
namespace {

TEST(PartThreadsTest, runsEveryPartOnceWithPartZeroHereAndKeepsItsThreads)
{
    PartThreads threads;
    std::mutex lock;
    std::set<std::thread::id> others;
    for (int round = 0; round < 20; ++round) {
        std::vector<int> runs(4, 0);
        std::thread::id first;
        threads.run(4, [&](int i) {
            ++runs[static_cast<std::size_t>(i)];
            if (i == 0) {
                first = std::this_thread::get_id();
                return;
            }
            std::lock_guard guard(lock);
            others.insert(std::this_thread::get_id());
        });
        EXPECT_EQ(runs, std::vector<int>(4, 1));
        EXPECT_EQ(first, std::this_thread::get_id());
    }
    // Threads ended after each run would give new ids every round.
    EXPECT_LE(others.size(), 3u);
    EXPECT_EQ(others.count(std::this_thread::get_id()), 0u);
}

TEST(PartThreadsTest, rethrowsTheLowestFailedPartOnceEveryPartHasEnded)
{
    PartThreads threads;
    std::atomic<int> ended{0};
    try {
        threads.run(5, [&](int i) {
            if (i == 4) {
                // A slow part still ends before the failure comes back.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            ++ended;
            if (i == 2 || i == 3)
                throw std::runtime_error("part " + std::to_string(i));
        });
        FAIL() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "part 2");
    }
    EXPECT_EQ(ended.load(), 5);
    // The threads still serve the next run.
    int sum = 0;
    std::mutex lock;
    threads.run(3, [&](int i) {
        std::lock_guard guard(lock);
        sum += i;
    });
    EXPECT_EQ(sum, 3);
}

TEST(PartThreadsTest, noPartsRunsNothingAndOnePartRunsHere)
{
    PartThreads threads;
    int calls = 0;
    threads.run(0, [&](int) { ++calls; });
    EXPECT_EQ(calls, 0);
    threads.run(1, [&](int i) {
        ++calls;
        EXPECT_EQ(i, 0);
    });
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace tf
