#include "app/due/ReminderTimers.h"

#include "platform/async/WorkPool.h"
#include "platform/error/TfError.h"
#include "platform/notifications/UserTimers.h"

#include <QtConcurrent/QtConcurrentRun>

#include <condition_variable>
#include <mutex>
#include <optional>

namespace tf::app {

struct ReminderTimers::State {
    State(std::shared_ptr<UserTimers> t, ClosedReminders c) : timers(std::move(t)), closed(std::move(c)) {}

    const std::shared_ptr<UserTimers> timers;
    const ClosedReminders closed;

    std::mutex mutex;
    std::condition_variable idle;
    // Under the mutex: what the worker is to make next, whether it runs,
    // whether its last pass made everything, and a quit left to note.
    std::optional<std::map<QString, UserTimers::Timer>> next;
    bool working = false;
    bool handedOver = true;
    std::optional<QDateTime> quitAt;

    // The worker's own: what the service manager holds as far as it knows
    // (none before the first pass), whether it answers, the last complaint.
    std::optional<std::map<QString, UserTimers::Timer>> made;
    std::optional<bool> available;
    QString complaint;
};

ReminderTimers::ReminderTimers(std::shared_ptr<UserTimers> timers, ClosedReminders closed)
    : state_(std::make_shared<State>(std::move(timers), std::move(closed)))
{
}

ReminderTimers::~ReminderTimers() = default;

void ReminderTimers::follow(const std::vector<NotificationRequest>& waiting, const QDateTime& now)
{
    std::map<QString, UserTimers::Timer> wanted = state_->closed.timersFor(waiting, now);
    if (followed_ == wanted)
        return;
    followed_ = wanted;
    const std::lock_guard lock(state_->mutex);
    state_->next = std::move(wanted);
    if (state_->working)
        return;
    state_->working = true;
    (void)QtConcurrent::run(&workPool(), [state = state_] { work(state); });
}

void ReminderTimers::quit(const QDateTime& now)
{
    std::unique_lock lock(state_->mutex);
    if (state_->working) {
        state_->quitAt = now;
        return;
    }
    const bool handedOver = state_->handedOver;
    lock.unlock();
    state_->closed.noteQuit(now, handedOver);
}

void ReminderTimers::waitUntilIdle()
{
    std::unique_lock lock(state_->mutex);
    state_->idle.wait(lock, [&] { return !state_->working; });
}

void ReminderTimers::work(const std::shared_ptr<State>& state)
{
    std::unique_lock lock(state->mutex);
    while (state->next) {
        const std::map<QString, UserTimers::Timer> wanted = std::move(*state->next);
        state->next.reset();
        lock.unlock();
        const bool handedOver = handOver(*state, wanted);
        lock.lock();
        state->handedOver = handedOver;
    }
    if (state->quitAt) {
        state->closed.noteQuit(*state->quitAt, state->handedOver);
        state->quitAt.reset();
    }
    state->working = false;
    state->idle.notify_all();
}

// One pass. True when the service manager holds exactly what is wanted.
bool ReminderTimers::handOver(State& state, const std::map<QString, UserTimers::Timer>& wanted)
{
    if (!state.available)
        state.available = state.timers->available();
    const QString complaint = *state.available ? make(state, wanted) : QStringLiteral("the user's systemd does not answer");
    // Said once while it lasts, not at every change.
    if (!complaint.isEmpty() && state.complaint.isEmpty())
        qWarning("reminders: %s, so what falls due while the program is closed shows at its next start",
            qPrintable(complaint));
    state.complaint = complaint;
    return complaint.isEmpty();
}

// The timers nobody wants go, the new and the moved are made; what went
// wrong, or nothing.
QString ReminderTimers::make(State& state, const std::map<QString, UserTimers::Timer>& wanted)
{
    UserTimers& timers = *state.timers;
    if (!state.made) {
        // Left by an earlier run: kept only under a name still wanted, and
        // made again, as its instant is unknown.
        state.made.emplace();
        for (const QString& name : timers.waiting(state.closed.prefix()))
            state.made->emplace(name, UserTimers::Timer{});
    }
    std::erase_if(*state.made, [&](const auto& made) {
        if (wanted.contains(made.first))
            return false;
        timers.remove(made.first);
        return true;
    });
    int failed = 0;
    QString complaint;
    for (const auto& [name, timer] : wanted) {
        const auto made = state.made->find(name);
        if (made != state.made->end() && made->second == timer)
            continue;
        try {
            timers.set(timer);
            state.made->insert_or_assign(name, timer);
        } catch (const TfError& error) {
            ++failed;
            state.made->erase(name);
            complaint = QString::fromUtf8(error.what());
        }
    }
    if (failed > 1)
        return QStringLiteral("%1 timers could not be made; the last: %2").arg(failed).arg(complaint);
    return complaint;
}

} // namespace tf::app
