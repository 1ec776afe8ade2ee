#include "core/net/WakeUp.h"

#include <utility>

namespace tf {

class WakeUp::Suspend {
public:
    explicit Suspend(WakeUp& wakeUp) : wakeUp_(wakeUp) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { wakeUp_.waiter_ = handle; }
    bool await_resume() const noexcept { return wakeUp_.result_; }

private:
    WakeUp& wakeUp_;
};

QCoro::Task<bool> WakeUp::wait(Clock::Duration upTo)
{
    // Without its clock no timer can end the wait: it ends as a stop does.
    if (nudged_ || stopped_ || !clock_.alive()) {
        nudged_ = false;
        co_return true;
    }
    const int round = ++round_;
    static_cast<void>(timer(weak_from_this(), clock_, upTo, round));
    // A clock being destroyed fails the sleep at once: the timer has fired
    // already, and nothing would end a wait begun now.
    if (timedOut_ == round) {
        co_return false;
    }
    co_return co_await Suspend(*this);
}

QCoro::Task<void> WakeUp::timer(std::weak_ptr<WakeUp> weak, Clock::Handle clock, Clock::Duration delay, int round)
{
    try {
        co_await clock.sleep(delay);
    } catch (const std::exception&) {
        // A sleep that ends with an error (the clock going away) still ends the wait.
    }
    if (auto self = weak.lock()) {
        self->fire(round);
    }
}

void WakeUp::nudge()
{
    if (waiter_) {
        resume(true);
    } else {
        nudged_ = true;
    }
}

void WakeUp::rearm(Clock::Duration upTo)
{
    if (!waiter_) {
        return;
    }
    // The earlier timer now fires for an old round and does nothing.
    static_cast<void>(timer(weak_from_this(), clock_, upTo, ++round_));
}

void WakeUp::fire(int round)
{
    if (round != round_) {
        return;
    }
    if (waiter_) {
        resume(false);
    } else {
        timedOut_ = round;
    }
}

void WakeUp::stop()
{
    stopped_ = true;
    nudge();
}

void WakeUp::resume(bool value)
{
    result_ = value;
    std::exchange(waiter_, nullptr).resume();
}

} // namespace tf
