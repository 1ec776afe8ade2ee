#pragma once

#include "core/net/NetworkState.h"
#include "core/net/NetworkWatcher.h"
#include "core/net/SyncStatus.h"
#include "core/net/SyncDriver.h"
#include "core/net/SyncSocket.h"
#include "core/net/WakeUp.h"
#include "platform/async/Subscribers.h"
#include "platform/clock/Clock.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tf {

class DiagnosticLog;

// Decides when the sync engine runs a round: at once, then after each
// interval, soon after a nudge, with back-off after failures; reports how
// syncing goes. Create it with create(): its callbacks hold it weakly.
class SyncCoordinator : public std::enable_shared_from_this<SyncCoordinator> {
public:
    using Status = SyncStatus;
    using Duration = Clock::Duration;

    struct Options {
        Duration interval;
        Duration debounce;
        Duration reconnectJitter;
        Duration retry;
    };

    // What the coordinator runs on; tests give their own.
    struct Seams {
        Clock* clock = &Clock::system();
        DiagnosticLog* log = nullptr; // the shared log when none
        // A whole number of milliseconds from 0 to the bound, inclusive.
        std::function<qint64(qint64 bound)> randomMilliseconds;
    };

    struct Diagnostics {
        std::optional<QDateTime> lastSynced;
        std::optional<QString> lastError;
    };

    static constexpr Duration backOffCap = std::chrono::seconds(60);
    static constexpr int backOffExponentCap = 10;

    // `network` is null when the network is not watched.
    static std::shared_ptr<SyncCoordinator> create(std::shared_ptr<SyncDriver> engine, std::shared_ptr<SyncSocket> transport,
        Options options, std::unique_ptr<NetworkWatcher> network);
    static std::shared_ptr<SyncCoordinator> create(std::shared_ptr<SyncDriver> engine, std::shared_ptr<SyncSocket> transport,
        Options options, std::unique_ptr<NetworkWatcher> network, Seams seams);

    SyncCoordinator(const SyncCoordinator&) = delete;
    SyncCoordinator& operator=(const SyncCoordinator&) = delete;
    ~SyncCoordinator();

    // Adds a status subscriber beside the others; cancel the answer to remove it.
    Subscription onStatus(std::function<void(const Status&)> handler) { return statusHandler_.add(std::move(handler)); }
    void onFailure(std::function<void(std::exception_ptr)> handler) { failureHandler_ = std::move(handler); }

    QCoro::Task<void> start();
    QCoro::Task<void> stop();
    void nudge();
    // Waits for a running round, then runs one that walks (pushing what is
    // queued first); throws its error. A stopped coordinator runs none.
    QCoro::Task<void> syncAndWait();
    // The same for Sync Now and quitting: returns once that round has ended,
    // whatever its outcome, which shows in the status.
    QCoro::Task<void> syncNow();
    Diagnostics diagnostics() const { return {lastSynced_, lastError_}; }

    bool inBackground() const { return inBackground_; }
    void enterBackground() { inBackground_ = true; }
    QCoro::Task<void> syncInBackground();
    QCoro::Task<void> enterForeground();

    const std::shared_ptr<SyncDriver>& engine() const { return engine_; }
    const std::shared_ptr<SyncSocket>& transport() const { return transport_; }

    // The wait before the next timed round after `failures` failed rounds in a row.
    static Duration delayAfter(int failures, Duration interval, Duration retry);

private:
    enum class RoundResult { completed, failed, busy };
    struct Round {
        RoundResult result;
        std::exception_ptr error;
    };
    struct Loop {
        bool cancelled = false;
    };
    class IdleWait;

    SyncCoordinator(std::shared_ptr<SyncDriver> engine, std::shared_ptr<SyncSocket> transport, Options options,
        std::unique_ptr<NetworkWatcher> network, Seams seams);

    static QCoro::Task<void> runLoop(std::weak_ptr<SyncCoordinator> weak, std::shared_ptr<Loop> loop);
    static QCoro::Task<void> networkChangedTask(std::weak_ptr<SyncCoordinator> weak, NetworkState state);
    static QCoro::Task<void> socketDroppedTask(std::weak_ptr<SyncCoordinator> weak);
    QCoro::Task<Round> runRound(bool walk);
    QCoro::Task<void> networkChanged(NetworkState state);
    QCoro::Task<void> socketDropped();
    QCoro::Task<void> disconnectSocket();
    void recordFailure(const std::exception_ptr& error);
    void recordLimited(const QString& serverMessage);
    void report(const Status& status);
    void finishRound(RoundResult result);
    DiagnosticLog& log() const;

    std::shared_ptr<SyncDriver> engine_;
    std::shared_ptr<SyncSocket> transport_;
    Duration interval_;
    Duration debounce_;
    std::shared_ptr<Loop> loop_;
    std::shared_ptr<WakeUp> wakeUp_;
    Subscribers<const Status&> statusHandler_;
    Subscription liveChange_;
    std::function<void(std::exception_ptr)> failureHandler_;
    std::unique_ptr<NetworkWatcher> network_;
    std::optional<NetworkState> networkState_;
    Duration reconnectJitter_;
    Duration retry_;
    bool walkWanted_ = false;
    bool syncing_ = false;
    // Failed rounds in a row, whoever ran them; sets the loop's wait.
    int failures_ = 0;
    bool stopped_ = false;
    std::vector<std::coroutine_handle<>> idleWaiters_;
    std::optional<QDateTime> lastSynced_;
    std::optional<QString> lastError_;
    bool inBackground_ = false;
    Seams seams_;
    Clock::Handle clock_;
};

} // namespace tf
