#pragma once

#include "platform/clock/Clock.h"

#include <QCoro/QCoroTask>

#include <coroutine>
#include <memory>

namespace tf {

// The one waiting point of the sync loop: a nudge, a stop or a time-out ends
// a wait; a nudge that comes while nobody waits is remembered (once).
// Create it with std::make_shared: its timers hold it weakly.
class WakeUp : public std::enable_shared_from_this<WakeUp> {
public:
    explicit WakeUp(Clock& clock) : clock_(clock) {}
    WakeUp(const WakeUp&) = delete;
    WakeUp& operator=(const WakeUp&) = delete;

    // True when ended by a nudge or a stop, false on time-out.
    QCoro::Task<bool> wait(Clock::Duration upTo);
    void nudge();
    // A wait under way now times out `upTo` from now instead (a nudge still
    // ends it first); without one, nothing changes.
    void rearm(Clock::Duration upTo);
    void fire(int round);
    // For good: every later wait returns true at once.
    void stop();

private:
    class Suspend;
    static QCoro::Task<void> timer(std::weak_ptr<WakeUp> weak, Clock::Handle clock, Clock::Duration delay, int round);
    void resume(bool value);

    Clock::Handle clock_;
    bool nudged_ = false;
    std::coroutine_handle<> waiter_;
    bool result_ = false;
    int round_ = 0;
    // The round whose timer fired while nobody waited.
    int timedOut_ = 0;
    bool stopped_ = false;
};

} // namespace tf
