#pragma once

#include "app/automation/Drain.h"
#include "core/net/SyncStatus.h"
#include "platform/async/OneShot.h"
#include "platform/clock/Clock.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tf::app {

class AppModel;
class DeferredWork;

// The one object of a run that decides when the interface and the sync are
// at rest: the sync idle, nothing queued for the server, no deferred work.
// It counts the model's store and sync-status changes and wakes every
// waiter on each, and on the end of deferred work (which is no change).
// Every wait ends at its limit at the latest; none polls. A step may end
// the model (a sign-out): the waits then end at once. Main thread only.
class Settle : public QObject {
    Q_OBJECT

public:
    struct Sources {
        Clock* clock = &Clock::system();
        // None: the program's shared counter.
        DeferredWork* deferred = nullptr;
        // None: drain().
        std::function<QCoro::Task<void>()> drain;
    };

    // What a check reads, afresh each time.
    struct Facts {
        SyncStatus status = SyncStatus::syncing();
        // Also true when the read failed.
        bool unsent = true;
        int deferred = 0;
        // The model is gone (a step signed out): nothing is left to wait for.
        bool ended = false;

        bool atRest() const
        {
            return ended || (status.kind() == SyncStatus::Kind::idle && !unsent && deferred == 0);
        }
    };

    // The quiet period of the quiet wait, in seconds.
    static constexpr double quietPeriod = 0.3;

    explicit Settle(AppModel& model);
    Settle(AppModel& model, Sources sources);
    ~Settle() override;

    Settle(const Settle&) = delete;
    Settle& operator=(const Settle&) = delete;

    std::int64_t changes() const { return changes_; }
    const QDateTime& lastChange() const { return lastChange_; }
    std::size_t waiters() const { return waiting_.size(); }
    Facts facts() const;

    // Until the next change, the end of deferred work, or `seconds` (a
    // negative time counts as 0), whichever is first.
    QCoro::Task<void> nextChange(double seconds);

    // After a step: a drain, the wait for rest, a drain. A step not at
    // rest within `limit` is logged and recorded in the unsettled steps.
    QCoro::Task<void> step(double limit);

    // Rest plus the quiet period since the later of the wait's start and
    // the last change; unless `anyChange`, only after a change counted
    // past `baseline`; with `rootID`, only once the account's root has
    // reached `revision`. Gives up silently at `limit`.
    QCoro::Task<void> wait(std::int64_t baseline, bool anyChange, std::optional<QString> rootID,
        std::int64_t revision, double limit);

    // Asks `probe` after a drain, and again after every change, until it
    // answers or `limit` passes; it is asked at least once.
    template<typename T>
    QCoro::Task<std::optional<T>> until(double limit, std::function<std::optional<T>()> probe)
    {
        QPointer<Settle> self(this);
        Clock& clock = *sources_.clock;
        const QDateTime start = clock.now();
        while (true) {
            co_await runDrain();
            if (std::optional<T> found = probe()) {
                co_return found;
            }
            const double remaining = limit - seconds(start, clock.now());
            if (remaining <= 0 || !self) {
                co_return std::nullopt;
            }
            co_await nextChange(remaining);
        }
    }

    // A status as the log line and the unsettled entries show it:
    // idle(2024-03-04 12:00:40 +0000), offline("…"), syncing.
    static QString statusText(const SyncStatus& status);
    // The shortest text that reads back as `seconds`, always with a
    // fraction: "10.0", "2.5".
    static QString secondsText(double seconds);
    static double seconds(const QDateTime& from, const QDateTime& to);
    // A time in seconds as the clock sleeps it (see nextChange).
    static Clock::Duration duration(double seconds);

private:
    void noteChange();
    void resumeAll();
    QCoro::Task<void> runDrain();
    bool rootReached(const std::optional<QString>& rootID, std::int64_t revision) const;
    static QCoro::Task<void> wakeLater(QPointer<Settle> settle, Clock* clock, Clock::Duration after);
    void recordUnsettled(double limit, const Facts& facts);

    QPointer<AppModel> model_;
    Sources sources_;
    std::int64_t changes_ = 0;
    QDateTime lastChange_;
    std::vector<QMetaObject::Connection> observers_;
    double quiet_ = quietPeriod;
    std::vector<OneShot<bool>> waiting_;
};

} // namespace tf::app
