#pragma once

#include "platform/clock/Clock.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tf {

// One piece of sync work under a deadline: when the deadline passes first,
// the work is asked to stop, given a grace time, and the run is expired.
// Create it with std::make_shared: its timers hold it weakly.
class BackgroundSyncRun : public std::enable_shared_from_this<BackgroundSyncRun> {
public:
    class Outcome {
    public:
        enum class Kind { failed, synced, expired };
        static Outcome failed(QString text) { return Outcome(Kind::failed, std::move(text)); }
        static Outcome synced() { return Outcome(Kind::synced, {}); }
        static Outcome expired() { return Outcome(Kind::expired, {}); }
        Kind kind() const { return kind_; }
        // What the work's error said, for failed.
        const QString& text() const { return text_; }
        friend bool operator==(const Outcome&, const Outcome&) = default;

    private:
        Outcome(Kind kind, QString text) : kind_(kind), text_(std::move(text)) {}
        Kind kind_;
        QString text_;
    };

    using Work = std::function<QCoro::Task<void>()>;
    using Stop = std::function<QCoro::Task<void>()>;

    BackgroundSyncRun(Clock& clock, Clock::Duration deadline, Clock::Duration grace, Work work, Stop stop);
    BackgroundSyncRun(const BackgroundSyncRun&) = delete;
    BackgroundSyncRun& operator=(const BackgroundSyncRun&) = delete;

    // Starts the work on the first call; every call gets the same outcome.
    QCoro::Task<Outcome> run();
    // The time is up.
    QCoro::Task<void> expire();
    const std::optional<Outcome>& outcome() const { return outcome_; }

private:
    class Waiter;
    static QCoro::Task<void> worker(std::shared_ptr<BackgroundSyncRun> self);
    static QCoro::Task<void> deadlineTimer(std::weak_ptr<BackgroundSyncRun> weak);
    static QCoro::Task<void> graceTimer(std::weak_ptr<BackgroundSyncRun> weak);
    void finish(Outcome outcome);

    Clock& clock_;
    Clock::Duration deadline_;
    Clock::Duration grace_;
    Work work_;
    Stop stop_;
    std::optional<Outcome> outcome_;
    bool expired_ = false;
    bool started_ = false;
    std::vector<std::coroutine_handle<>> waiters_;
};

} // namespace tf
