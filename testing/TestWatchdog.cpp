/*
 * Runs a thread that sleeps until a test starts, then waits for that test's deadline. The test
 * callbacks and the destructor change the shared state under the mutex and notify, so the thread
 * wakes and looks again.
 */
#include "testing/TestWatchdog.h"

#include <cstdio>
#include <cstdlib>

namespace tf::testing {

// The thread member is declared last, so the mutex, condition and flags exist before watch() uses
// them.
TestWatchdog::TestWatchdog(std::chrono::seconds limit) : limit_(limit), thread_([this] { watch(); }) {}

TestWatchdog::~TestWatchdog()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

TestWatchdog* TestWatchdog::fromEnvironment()
{
    const char* value = std::getenv("TF_TEST_TIMEOUT");
    if (value == nullptr) {
        return nullptr;
    }
    char* end = nullptr;
    const long seconds = std::strtol(value, &end, 10);
    // Rejects trailing text as well: "30s" gives no watchdog.
    if (end == value || *end != '\0' || seconds <= 0) {
        return nullptr;
    }
    return new TestWatchdog(std::chrono::seconds(seconds));
}

void TestWatchdog::OnTestStart(const ::testing::TestInfo& test)
{
    {
        const std::lock_guard lock(mutex_);
        running_ = std::string(test.test_suite_name()) + '.' + test.name();
        deadline_ = std::chrono::steady_clock::now() + limit_;
    }
    changed_.notify_all();
}

void TestWatchdog::OnTestEnd(const ::testing::TestInfo&)
{
    {
        const std::lock_guard lock(mutex_);
        running_.clear();
    }
    changed_.notify_all();
}

void TestWatchdog::watch()
{
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (running_.empty()) {
            changed_.wait(lock);
            continue;
        }
        // A copy, because the running name can change while the wait has released the lock.
        const std::string test = running_;
        if (changed_.wait_until(lock, deadline_, [&] { return stopping_ || running_ != test; })) {
            continue;
        }
        // The deadline is read again, since a test of the same name may have started anew and
        // moved it.
        if (running_ == test && std::chrono::steady_clock::now() >= deadline_) {
            std::fprintf(stderr, "\n%s ran past its limit of %lld s\n", test.c_str(),
                static_cast<long long>(limit_.count()));
            std::fflush(stderr);
            // Leaves without running destructors or exit handlers, which a hung test could block;
            // hence the explicit flush before it.
            std::_Exit(124);
        }
    }
}

} // namespace tf::testing
