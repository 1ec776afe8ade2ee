#pragma once

#include "platform/error/TfError.h"

#include <QDateTime>
#include <QCoro/QCoroTask>

#include <chrono>
#include <coroutine>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tf {

// A sleep that can never finish because its clock is going away. Pending
// sleepers of a FakeClock get it when the clock is destroyed, so that their
// coroutines end (and free their frames) instead of hanging.
class ClockStopped : public TfError {
public:
    using TfError::TfError;
};

// The one source of time for everything that waits or stamps: take a
// `Clock&` instead of reading the system time or starting a QTimer, so that
// tests can run minutes of protocol time in microseconds.
//
//   co_await clock.sleep(std::chrono::seconds(25));   // a timer
//   while (alive) { co_await clock.sleep(interval); tick(); }   // a repeating timer
//
// Callers own the lifetime question: after a sleep returns, check (through a
// QPointer or weak_ptr) that whatever the coroutine works on still exists.
class Clock {
public:
    using Duration = std::chrono::milliseconds;
    class Handle;

    Clock() = default;
    // A copy is another clock, with a life of its own.
    Clock(const Clock&) : Clock() {}
    Clock& operator=(const Clock&) { return *this; }
    virtual ~Clock() = default;

    // The current wall time, in UTC.
    virtual QDateTime now() const = 0;

    // Completes once `duration` of this clock's time has passed (a negative
    // duration counts as zero). It always suspends at least once.
    virtual QCoro::Task<void> sleep(Duration duration) = 0;

    // The real clock, shared by the whole process.
    static Clock& system();

private:
    std::shared_ptr<const bool> life_ = std::make_shared<const bool>(true);
};

// A clock held across suspensions and by objects that may outlive it (a
// coroutine that a test's or a session's clock does not wait for): once the
// clock is gone, now() and sleep() throw ClockStopped instead of calling
// into freed memory.
class Clock::Handle {
public:
    Handle(Clock& clock) : clock_(&clock), life_(clock.life_) {}

    bool alive() const { return !life_.expired(); }
    // The clock itself; ClockStopped once it is gone.
    Clock& get() const;
    QDateTime now() const { return get().now(); }
    QCoro::Task<void> sleep(Duration duration) const { return get().sleep(duration); }

private:
    Clock* clock_;
    std::weak_ptr<const bool> life_;
};

// Real time: QDateTime::currentDateTimeUtc and a single-shot precise QTimer
// (needs a running event loop).
class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    QCoro::Task<void> sleep(Duration duration) override;
};

// Hand-driven time for tests. Time moves only in advance(); sleepers resume
// only inside advance(), in deadline order (equal deadlines: in the order
// they started sleeping), each with now() set to its own deadline, so a
// sleeper that sleeps again inside the window is also resumed in turn.
class FakeClock final : public Clock {
public:
    // Starts at 2024-01-01T00:00:00Z unless told otherwise.
    explicit FakeClock(QDateTime start = {});
    // Resumes every pending sleeper with ClockStopped.
    ~FakeClock() override;
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    QDateTime now() const override;
    QCoro::Task<void> sleep(Duration duration) override;

    // Moves time forward by `duration` (zero runs the sleepers due now).
    void advance(Duration duration);
    // Moves time straight to `to`, as a machine waking from sleep does:
    // each sleeper due by then resumes once, at `to`, and one that sleeps
    // again counts from there. Months pass without a minute's timer running
    // once for each minute.
    void jumpTo(const QDateTime& to);
    // Moves time to the next deadline and runs what is due then; false when
    // nobody sleeps.
    bool advanceToNextDeadline();

    std::size_t sleeperCount() const { return sleepers_.size(); }
    // When the earliest sleeper is due, if any.
    std::optional<QDateTime> nextDeadline() const;

private:
    struct Sleeper {
        std::int64_t deadline; // ms since the epoch
        std::uint64_t order;
        std::coroutine_handle<> handle;
        bool* stopped;
    };
    class Awaiter;

    void runDue(std::int64_t until);
    void remove(std::uint64_t order);

    std::int64_t nowMs_;
    std::uint64_t nextOrder_ = 0;
    std::vector<Sleeper> sleepers_;
    bool stopping_ = false;
};

} // namespace tf
