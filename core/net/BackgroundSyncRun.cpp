/*
 * Runs one piece of work against a deadline and gives every caller of run() the same outcome. The
 * first run() launches a deadline timer and a worker, then waits; worker and timers report through
 * finish(), where the first outcome wins and wakes the waiters. Nothing here locks, so calls and
 * clock wake-ups must share one thread.
 */
#include "core/net/BackgroundSyncRun.h"

#include "platform/error/TfError.h"

#include <QtDebug>

#include <utility>

namespace tf {

namespace {

QString describe(const std::exception& error)
{
    // Called through TfError, an ApiError yields its logged text, such as "HTTP 500 (bad_reply)",
    // and not the server's message.
    if (const auto* own = dynamic_cast<const TfError*>(&error)) {
        return own->message();
    }
    return QString::fromUtf8(error.what());
}

} // namespace

class BackgroundSyncRun::Waiter {
public:
    explicit Waiter(BackgroundSyncRun& run) : run_(run) {}
    // Work that ended without suspending has already set the outcome, so the caller must not queue
    // for a wake-up that has passed.
    bool await_ready() const noexcept { return run_.outcome_.has_value(); }
    void await_suspend(std::coroutine_handle<> handle) { run_.waiters_.push_back(handle); }
    void await_resume() const noexcept {}

private:
    BackgroundSyncRun& run_;
};

BackgroundSyncRun::BackgroundSyncRun(Clock& clock, Clock::Duration deadline, Clock::Duration grace, Work work, Stop stop)
    : clock_(clock)
    , deadline_(deadline)
    , grace_(grace)
    , work_(std::move(work))
    , stop_(std::move(stop))
{
}

QCoro::Task<BackgroundSyncRun::Outcome> BackgroundSyncRun::run()
{
    auto self = shared_from_this();
    if (outcome_) {
        co_return Outcome(*outcome_); // a copy: QCoro 0.8 moves from an lvalue given to co_return
    }
    if (!started_) {
        started_ = true;
        if (expired_) {
            finish(Outcome::expired());
            co_return Outcome(*outcome_);
        }
        // QCoro tasks start at once and run on when the Task is dropped.
        static_cast<void>(deadlineTimer(weak_from_this()));
        static_cast<void>(worker(self));
    }
    co_await Waiter(*this);
    co_return Outcome(*outcome_);
}

QCoro::Task<void> BackgroundSyncRun::expire()
{
    auto self = shared_from_this();
    if (outcome_ || expired_) {
        co_return;
    }
    // Set before stop_ runs, since the work may end during that call and worker() must then see
    // the run as expired.
    expired_ = true;
    if (!started_) {
        co_return;
    }
    // The work cannot be cancelled from outside; stop_ asks it to end, and
    // the grace timer bounds a work that does not listen.
    static_cast<void>(graceTimer(weak_from_this()));
    // The grace timer is already running, so a stop_ that throws or hangs cannot keep the run
    // open.
    try {
        co_await stop_();
    } catch (const std::exception& error) {
        qWarning("background sync: stopping the work failed: %s", error.what());
    }
}

QCoro::Task<void> BackgroundSyncRun::worker(std::shared_ptr<BackgroundSyncRun> self)
{
    std::optional<Outcome> failure;
    try {
        co_await self->work_();
    } catch (const std::exception& error) {
        failure = Outcome::failed(describe(error));
    } catch (...) {
        failure = Outcome::failed(QStringLiteral("unknown error"));
    }
    // Expiry outranks the work's own result: success or an error after the deadline is reported as
    // expired.
    if (self->expired_) {
        self->finish(Outcome::expired());
    } else {
        self->finish(failure.value_or(Outcome::synced()));
    }
}

QCoro::Task<void> BackgroundSyncRun::deadlineTimer(std::weak_ptr<BackgroundSyncRun> weak)
{
    // Only the clock's address and the duration are kept across the sleep, so a pending timer
    // doesn't keep the run alive; the clock itself must outlive the sleep.
    Clock* clock = nullptr;
    Clock::Duration deadline {};
    if (auto self = weak.lock()) {
        clock = &self->clock_;
        deadline = self->deadline_;
    } else {
        co_return;
    }
    try {
        co_await clock->sleep(deadline);
    } catch (const ClockStopped&) {
        co_return;
    }
    auto self = weak.lock();
    if (self && !self->outcome_) {
        co_await self->expire();
    }
}

QCoro::Task<void> BackgroundSyncRun::graceTimer(std::weak_ptr<BackgroundSyncRun> weak)
{
    Clock* clock = nullptr;
    Clock::Duration grace {};
    if (auto self = weak.lock()) {
        clock = &self->clock_;
        grace = self->grace_;
    } else {
        co_return;
    }
    try {
        co_await clock->sleep(grace);
    } catch (const std::exception&) {
        // The grace time is over either way.
    }
    if (auto self = weak.lock()) {
        self->finish(Outcome::expired());
    }
}

void BackgroundSyncRun::finish(Outcome outcome)
{
    if (outcome_) {
        return;
    }
    outcome_ = std::move(outcome);
    // The outcome is stored before anyone resumes, because waiters read it at once. Emptying the
    // list first keeps the loop valid if resumed code reaches this run again.
    for (auto waiter : std::exchange(waiters_, {})) {
        waiter.resume();
    }
}

} // namespace tf
