/*
 * Splits a run into numbered parts shared between the calling thread and helper threads that are
 * kept for later runs. run() publishes a ticket, one atomic word with the run, the part count and
 * the next part; helpers in serve() claim parts by counting it up, while the caller does part 0
 * and then waits for the rest. Failures are stored by part, and the lowest is rethrown once all
 * parts have ended. Runs that cannot use the helpers go through runHere() on the caller alone.
 */
#include "platform/async/PartThreads.h"

#include <algorithm>
#include <utility>

namespace tf {
namespace {

// Whether the current thread runs every part of its runs itself.
thread_local bool onOneThread = false;

// Run 1 with 4 parts, next 1, is 0x0000000100040001. The next part sits in the lowest bits, so
// adding 1 claims it; parts and next must each fit in 16 bits.
std::uint64_t ticketOf(std::uint32_t run, int parts, int next)
{
    return (std::uint64_t{run} << 32) | (static_cast<std::uint64_t>(parts) << 16) | static_cast<std::uint64_t>(next);
}

int partsOf(std::uint64_t ticket) { return static_cast<int>((ticket >> 16) & 0xffff); }
int nextOf(std::uint64_t ticket) { return static_cast<int>(ticket & 0xffff); }

void rethrowLowest(const std::vector<std::exception_ptr>& failures)
{
    for (const std::exception_ptr& failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
}

// Every part on this thread, in order; the lowest failure comes back.
void runHere(int parts, const std::function<void(int)>& part)
{
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(parts));
    for (int i = 0; i < parts; ++i) {
        try {
            part(i);
        } catch (...) {
            failures[static_cast<std::size_t>(i)] = std::current_exception();
        }
    }
    rethrowLowest(failures);
}

} // namespace

// Keeps the earlier value, so that an inner guard ending inside an outer one leaves the flag set.
PartThreads::OnOneThread::OnOneThread() : outer_(std::exchange(onOneThread, true)) {}

PartThreads::OnOneThread::~OnOneThread()
{
    onOneThread = outer_;
}

PartThreads::~PartThreads()
{
    ending_.store(true);
    call();
    for (std::thread& thread : threads_)
        thread.join();
}

PartThreads& PartThreads::shared()
{
    static PartThreads threads;
    return threads;
}

void PartThreads::run(int parts, const std::function<void(int)>& part)
{
    bool idle = false;
    // A run started while another is going, even from inside one of its parts, finds busy_ set and
    // does its own work instead of waiting.
    if (parts <= 1 || parts > maxParts || onOneThread || !busy_.compare_exchange_strong(idle, true)) {
        runHere(std::max(parts, 0), part);
        return;
    }
    struct Release {
        std::atomic<bool>& busy;
        ~Release() { busy.store(false); }
    } release{busy_};
    // The caller does part 0, so 4 parts need 3 helpers.
    grow(static_cast<std::size_t>(parts - 1));

    part_ = &part;
    failures_.assign(static_cast<std::size_t>(parts), nullptr);
    ended_.store(0, std::memory_order_relaxed);
    // A new number makes a claim with an earlier run's ticket fail.
    if (++runs_ == 0)
        runs_ = 1;
    // Stored last: a helper that reads this ticket also sees the part, the failures and the count
    // set above.
    ticket_.store(ticketOf(runs_, parts, 1), std::memory_order_release);
    call();

    try {
        part(0);
    } catch (...) {
        // Held back, because helpers may still be using `part` and failures_ until waitForParts()
        // returns.
        failures_[0] = std::current_exception();
    }
    waitForParts(parts);
    part_ = nullptr;
    rethrowLowest(std::exchange(failures_, {}));
}

void PartThreads::rouse()
{
    if (onOneThread)
        return;
    keepAwake();
    call();
}

void PartThreads::call()
{
    calls_.fetch_add(1, std::memory_order_release);
    // A thread that saw the old count is waiting by the time the lock is free.
    { std::lock_guard lock(sleeping_); }
    called_.notify_all();
}

void PartThreads::waitForParts(int parts)
{
    if (ended_.load(std::memory_order_acquire) == parts - 1)
        return;
    std::unique_lock lock(waiting_);
    partsEnded_.wait(lock, [&] { return ended_.load(std::memory_order_acquire) == parts - 1; });
}

void PartThreads::grow(std::size_t threads)
{
    while (threads_.size() < threads)
        threads_.emplace_back([this] { serve(); });
}

void PartThreads::serve()
{
    std::uint32_t seen = calls_.load(std::memory_order_acquire);
    const auto called = [&] { return calls_.load(std::memory_order_acquire) != seen || ending_.load(); };
    while (!ending_.load()) {
        takeParts();
        // Spins for a short while after work, so that a run following closely need not wake a
        // sleeping thread.
        while (!called() && keptAwake())
            std::this_thread::yield();
        if (!called()) {
            std::unique_lock lock(sleeping_);
            called_.wait(lock, called);
        }
        seen = calls_.load(std::memory_order_acquire);
    }
}

void PartThreads::takeParts()
{
    bool took = false;
    std::uint64_t ticket = ticket_.load(std::memory_order_acquire);
    while (nextOf(ticket) < partsOf(ticket)) {
        // A failed exchange reloads the ticket, and the loop checks again whether a part is left.
        if (!ticket_.compare_exchange_weak(ticket, ticket + 1, std::memory_order_acq_rel))
            continue;
        // Taken: the run waits for this part, so what it set up stays put.
        const int i = nextOf(ticket);
        try {
            (*part_)(i);
        } catch (...) {
            failures_[static_cast<std::size_t>(i)] = std::current_exception();
        }
        // Part 0 is not counted: with 4 parts, the helper that raises the count to 3 wakes the
        // caller.
        if (ended_.fetch_add(1, std::memory_order_acq_rel) + 1 == partsOf(ticket) - 1) {
            { std::lock_guard lock(waiting_); }
            partsEnded_.notify_one();
        }
        took = true;
        ticket = ticket_.load(std::memory_order_acquire);
    }
    if (took)
        keepAwake();
}

void PartThreads::keepAwake()
{
    awakeUntil_.store((Clock::now() + stayAwake).time_since_epoch().count(), std::memory_order_relaxed);
}

bool PartThreads::keptAwake() const
{
    return Clock::now().time_since_epoch().count() < awakeUntil_.load(std::memory_order_relaxed);
}

} // namespace tf
