/*
 * Lets coroutines sleep against real time or against a clock that moves when told to. SystemClock
 * suspends the caller on a Qt timer and so needs a running event loop. FakeClock keeps suspended
 * coroutines in sleepers_; advance(), jumpTo() and advanceToNextDeadline() wake the due ones
 * through runDue(), on the caller's stack. Destroying a FakeClock wakes the remaining sleepers
 * with a ClockStopped exception.
 */
#include "platform/clock/Clock.h"

#include <QTimer>

#include <algorithm>
#include <memory>

namespace tf {

namespace {

// Resumes the sleeping coroutine from a single-shot timer. The timer is
// deleted later, not in place: the resumed coroutine may end (and destroy
// this awaiter) while the timer is still inside its own timeout signal.
// Copies share the timer (QCoro copies awaiters it is given).
class TimerAwaiter {
public:
    explicit TimerAwaiter(Clock::Duration duration) : duration_(std::max(duration, Clock::Duration::zero())) {}

    // Even a sleep of zero goes through the event loop.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        timer_ = std::shared_ptr<QTimer>(new QTimer, [](QTimer* timer) {
            // If the frame dies while asleep, stopping the timer keeps it from resuming a
            // destroyed coroutine before the deferred delete runs.
            timer->stop();
            timer->deleteLater();
        });
        timer_->setSingleShot(true);
        timer_->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer_.get(), &QTimer::timeout, [handle] { handle.resume(); });
        timer_->start(duration_);
    }
    void await_resume() const noexcept {}

private:
    Clock::Duration duration_;
    std::shared_ptr<QTimer> timer_;
};

std::int64_t defaultStartMs()
{
    return QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
}

} // namespace

Clock& Clock::Handle::get() const
{
    // Checked first, because clock_ alone cannot tell that its clock was destroyed.
    if (life_.expired()) {
        throw ClockStopped(QStringLiteral("the clock is gone"));
    }
    return *clock_;
}

Clock& Clock::system()
{
    static SystemClock clock;
    return clock;
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

QCoro::Task<void> SystemClock::sleep(Duration duration)
{
    co_await TimerAwaiter(duration);
}

// Registers the suspended coroutine with the clock and takes it off again
// should the coroutine's frame be destroyed while still waiting. Copies share
// one registration (QCoro copies awaiters it is given).
class FakeClock::Awaiter {
public:
    Awaiter(FakeClock& clock, std::int64_t deadline) : state_(std::make_shared<State>(clock, deadline)) {}

    bool await_ready() const
    {
        // A coroutine woken by ~FakeClock may try to sleep again; throwing here keeps it out of
        // sleepers_, so the destructor's loop can end.
        if (state_->clock.stopping_) {
            throw ClockStopped(QStringLiteral("sleep on a clock that is being destroyed"));
        }
        return false;
    }
    void await_suspend(std::coroutine_handle<> handle)
    {
        FakeClock& clock = state_->clock;
        state_->order = clock.nextOrder_++;
        state_->waiting = true;
        // The entry points at the flag inside the State, which stays valid because ~State takes
        // the entry out if it is still waiting.
        clock.sleepers_.push_back(Sleeper{state_->deadline, state_->order, handle, &state_->stopped});
    }
    void await_resume()
    {
        state_->waiting = false;
        if (state_->stopped) {
            throw ClockStopped(QStringLiteral("the clock was destroyed during a sleep"));
        }
    }

private:
    struct State {
        State(FakeClock& c, std::int64_t d) : clock(c), deadline(d) {}
        State(const State&) = delete;
        State& operator=(const State&) = delete;
        ~State()
        {
            if (waiting) {
                clock.remove(order);
            }
        }
        FakeClock& clock;
        std::int64_t deadline;
        std::uint64_t order = 0;
        bool waiting = false;
        bool stopped = false;
    };
    std::shared_ptr<State> state_;
};

FakeClock::FakeClock(QDateTime start)
    : nowMs_(start.isValid() ? start.toMSecsSinceEpoch() : defaultStartMs())
{
}

FakeClock::~FakeClock()
{
    stopping_ = true;
    while (!sleepers_.empty()) {
        // Copied and erased before the resume, which may itself change sleepers_ when it destroys
        // other waiting frames.
        Sleeper sleeper = sleepers_.front();
        sleepers_.erase(sleepers_.begin());
        *sleeper.stopped = true;
        sleeper.handle.resume();
    }
}

QDateTime FakeClock::now() const
{
    return QDateTime::fromMSecsSinceEpoch(nowMs_, Qt::UTC);
}

QCoro::Task<void> FakeClock::sleep(Duration duration)
{
    co_await Awaiter(*this, nowMs_ + std::max<std::int64_t>(duration.count(), 0));
}

// Time steps from deadline to deadline, so sleeps begun by woken coroutines are served too. A
// coroutine that sleeps 10 ms in a loop from time 0 wakes at 10 and 20 under an advance of 25 ms,
// and the clock ends at 25.
void FakeClock::advance(Duration duration)
{
    const std::int64_t until = nowMs_ + std::max<std::int64_t>(duration.count(), 0);
    runDue(until);
    nowMs_ = until;
}

// Moves the time first and wakes afterwards. The same loop under a jump from 0 to 25 wakes once,
// sees 25 and next sleeps until 35. A time in the past leaves the clock where it is.
void FakeClock::jumpTo(const QDateTime& to)
{
    nowMs_ = std::max<std::int64_t>(nowMs_, to.toMSecsSinceEpoch());
    runDue(nowMs_);
}

// Wakes each coroutine due by the earliest deadline, not just one; false means that nobody sleeps.
bool FakeClock::advanceToNextDeadline()
{
    if (sleepers_.empty()) {
        return false;
    }
    const auto next = std::min_element(sleepers_.begin(), sleepers_.end(),
        [](const Sleeper& a, const Sleeper& b) { return a.deadline < b.deadline; });
    runDue(std::max(next->deadline, nowMs_));
    return true;
}

std::optional<QDateTime> FakeClock::nextDeadline() const
{
    if (sleepers_.empty()) {
        return std::nullopt;
    }
    const auto next = std::min_element(sleepers_.begin(), sleepers_.end(),
        [](const Sleeper& a, const Sleeper& b) { return a.deadline < b.deadline; });
    return QDateTime::fromMSecsSinceEpoch(std::max(next->deadline, nowMs_), Qt::UTC);
}

void FakeClock::runDue(std::int64_t until)
{
    for (;;) {
        // Equal deadlines wake in the order the sleeps began.
        auto next = std::min_element(sleepers_.begin(), sleepers_.end(), [](const Sleeper& a, const Sleeper& b) {
            return a.deadline != b.deadline ? a.deadline < b.deadline : a.order < b.order;
        });
        if (next == sleepers_.end() || next->deadline > until) {
            return;
        }
        const Sleeper sleeper = *next;
        // The entry goes before the resume, since the coroutine may add or remove sleepers and
        // invalidate the iterator; the next round searches afresh.
        sleepers_.erase(next);
        // After a jump the time is already past the deadline and must not move back to it.
        nowMs_ = std::max(nowMs_, sleeper.deadline);
        sleeper.handle.resume();
    }
}

void FakeClock::remove(std::uint64_t order)
{
    std::erase_if(sleepers_, [order](const Sleeper& s) { return s.order == order; });
}

} // namespace tf
