#pragma once

#include "app/due/ClosedReminders.h"

#include <memory>
#include <optional>

namespace tf {
class UserTimers;
} // namespace tf

namespace tf::app {

// Keeps the user's timers in line with the reminders waiting, so that a
// program killed at any moment leaves the timers of that moment. The calls
// to the service manager run on a worker, never on the caller's thread; a
// burst of changes while it works comes down to the last one. The worker
// holds what it uses, so it may outlive this object.
class ReminderTimers {
public:
    ReminderTimers(std::shared_ptr<UserTimers> timers, ClosedReminders closed);
    ~ReminderTimers();

    ReminderTimers(const ReminderTimers&) = delete;
    ReminderTimers& operator=(const ReminderTimers&) = delete;

    // The reminders waiting now. The first call also takes away this
    // home's timers that none of them wants.
    void follow(const std::vector<NotificationRequest>& waiting, const QDateTime& now);
    // At quit, which asks nothing of the service manager: the quit is noted
    // for the next start when the timers did not all get there, once the
    // worker has ended.
    void quit(const QDateTime& now);
    // Until the worker has nothing left to do.
    void waitUntilIdle();

private:
    struct State;
    static void work(const std::shared_ptr<State>& state);
    static bool handOver(State& state, const std::map<QString, UserTimers::Timer>& wanted);
    static QString make(State& state, const std::map<QString, UserTimers::Timer>& wanted);

    std::shared_ptr<State> state_;
    // The caller's: what it last asked for, so that a store change that
    // moves no reminder wakes nothing.
    std::optional<std::map<QString, UserTimers::Timer>> followed_;
};

} // namespace tf::app
