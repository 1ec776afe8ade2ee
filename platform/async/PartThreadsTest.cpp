#include "platform/async/PartThreads.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <functional>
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

TEST(PartThreadsTest, onOneThreadEveryPartRunsHereInOrder)
{
    PartThreads threads;
    const std::thread::id here = std::this_thread::get_id();
    std::vector<int> order;
    bool allHere = true;
    {
        PartThreads::OnOneThread oneThread;
        threads.rouse();
        threads.run(4, [&](int i) {
            order.push_back(i);
            allHere = allHere && std::this_thread::get_id() == here;
        });
    }
    EXPECT_EQ(order, std::vector<int>({0, 1, 2, 3}));
    EXPECT_TRUE(allHere);
    std::thread::id second;
    threads.run(2, [&](int i) {
        if (i == 1)
            second = std::this_thread::get_id();
    });
    EXPECT_NE(second, here);
}

// Once they have stayed awake their moment after a run, the kept threads
// sleep: at rest they use next to no CPU time (a thread that went on polling
// would use most of it).
TEST(PartThreadsTest, keptThreadsUseNoCpuAtRest)
{
    PartThreads threads;
    std::mutex lock;
    std::vector<clockid_t> clocks;
    threads.run(4, [&](int i) {
        if (i == 0)
            return;
        clockid_t clock{};
        ASSERT_EQ(pthread_getcpuclockid(pthread_self(), &clock), 0);
        std::lock_guard guard(lock);
        clocks.push_back(clock);
    });
    ASSERT_EQ(clocks.size(), 3u);
    const auto cpu = [](clockid_t clock) {
        timespec t{};
        clock_gettime(clock, &t);
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    };
    // Well past the moment they stay awake.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::vector<std::chrono::nanoseconds> before;
    for (clockid_t clock : clocks)
        before.push_back(cpu(clock));
    const auto restStart = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    const auto rest = std::chrono::steady_clock::now() - restStart;
    for (std::size_t t = 0; t < clocks.size(); ++t)
        EXPECT_LT(cpu(clocks[t]) - before[t], rest / 20) << "thread " << t;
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

// Runs that meet (from two threads at once, or from inside a part) do not
// wait on each other: each runs every one of its parts once and ends.
TEST(PartThreadsTest, runsThatMeetEachRunEveryPartOnce)
{
    PartThreads threads;
    const auto sumOfParts = [&](int parts, const std::function<void(int)>& inside) {
        std::atomic<int> sum{0};
        threads.run(parts, [&](int i) {
            inside(i);
            sum += i + 1;
        });
        return sum.load();
    };
    std::atomic<int> innerSums{0};
    std::vector<std::thread> callers;
    std::vector<int> outerSums(4, 0);
    for (std::size_t c = 0; c < outerSums.size(); ++c) {
        callers.emplace_back([&, c] {
            for (int round = 0; round < 50; ++round) {
                threads.rouse();
                outerSums[c] += sumOfParts(4, [&](int i) {
                    if (i == 3)
                        innerSums += sumOfParts(3, [](int) {});
                });
            }
        });
    }
    for (std::thread& caller : callers)
        caller.join();
    EXPECT_EQ(outerSums, std::vector<int>(4, 50 * 10));
    EXPECT_EQ(innerSums.load(), 4 * 50 * 6);
}

} // namespace
} // namespace tf
