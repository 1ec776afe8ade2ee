/*
 * Runs sync rounds of the engine over one socket, both from a loop that wakes on a timer or a
 * nudge and for callers that wait for a round. Live changes, network changes and socket drops do
 * not sync themselves: they wake the loop and may set walkWanted_ for its next round. All rounds
 * go through runRound(), where syncing_ admits one at a time and failures_ sets the delay to the
 * next. A failed round also closes the socket.
 */
#include "core/net/SyncCoordinator.h"

#include "core/net/DiagnosticLog.h"
#include "core/net/ApiError.h"
#include "core/net/UserFacingError.h"
#include "platform/random/SecureRandom.h"

#include <QCoreApplication>
#include <QtDebug>

#include <algorithm>
#include <limits>
#include <utility>

namespace tf {

namespace {

const QString syncKind = QStringLiteral("sync");
const QString limitedProblem = QStringLiteral("too many at once (429)");

QString limitedSentence()
{
    return QCoreApplication::translate("SyncCoordinator", "Too many changes at once. They'll be sent in a few minutes.");
}

qint64 secureMilliseconds(qint64 bound)
{
    // Capped one below the 32-bit maximum so that adding 1 cannot wrap to zero. A bound of 500
    // asks for a number below 501, so 500 itself can come up.
    const auto capped = static_cast<std::uint32_t>(std::min<qint64>(bound, std::numeric_limits<std::uint32_t>::max() - 1));
    return SecureRandom::uniformBelow(capped + 1);
}

} // namespace

// Parks a coroutine until finishRound() resumes it. It suspends even when no round is running, so
// check syncing_ first.
class SyncCoordinator::IdleWait {
public:
    explicit IdleWait(SyncCoordinator& coordinator) : coordinator_(coordinator) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) { coordinator_.idleWaiters_.push_back(handle); }
    void await_resume() const noexcept {}

private:
    SyncCoordinator& coordinator_;
};

std::shared_ptr<SyncCoordinator> SyncCoordinator::create(std::shared_ptr<SyncDriver> engine,
    std::shared_ptr<SyncSocket> transport, Options options, std::unique_ptr<NetworkWatcher> network)
{
    return create(std::move(engine), std::move(transport), options, std::move(network), Seams());
}

std::shared_ptr<SyncCoordinator> SyncCoordinator::create(std::shared_ptr<SyncDriver> engine,
    std::shared_ptr<SyncSocket> transport, Options options, std::unique_ptr<NetworkWatcher> network, Seams seams)
{
    return std::shared_ptr<SyncCoordinator>(
        new SyncCoordinator(std::move(engine), std::move(transport), options, std::move(network), std::move(seams)));
}

// Members are initialised in the order they are declared: wakeUp_ must come before seams_, which
// empties the parameter, and clock_ after it. The clock in seams must not be null.
SyncCoordinator::SyncCoordinator(std::shared_ptr<SyncDriver> engine, std::shared_ptr<SyncSocket> transport,
    Options options, std::unique_ptr<NetworkWatcher> network, Seams seams)
    : engine_(std::move(engine))
    , transport_(std::move(transport))
    , interval_(options.interval)
    , debounce_(options.debounce)
    , wakeUp_(std::make_shared<WakeUp>(*seams.clock))
    , network_(std::move(network))
    , reconnectJitter_(options.reconnectJitter)
    , retry_(options.retry)
    , seams_(std::move(seams))
    , clock_(*seams_.clock)
{
    if (!seams_.randomMilliseconds) {
        seams_.randomMilliseconds = secureMilliseconds;
    }
}

SyncCoordinator::~SyncCoordinator()
{
    liveChange_.cancel();
    if (network_) {
        network_->stop();
    }
}

SyncCoordinator::Duration SyncCoordinator::delayAfter(int failures, Duration interval, Duration retry)
{
    if (failures <= 0) {
        return interval;
    }
    // With a retry of 5 seconds, failures 1, 2 and 3 give 5, 10 and 20 seconds unless a cap is
    // lower. Capping the exponent as well keeps a long run of failures from overflowing the shift.
    const int exponent = std::min(failures - 1, backOffExponentCap);
    return std::min(Duration(retry.count() << exponent), Duration(backOffCap));
}

QCoro::Task<void> SyncCoordinator::start()
{
    if (loop_) {
        co_return;
    }
    // The handlers below hold the coordinator weakly; a strong pointer inside the engine it owns
    // would keep both alive for good.
    const std::weak_ptr<SyncCoordinator> weak = weak_from_this();
    liveChange_.cancel();
    liveChange_ = engine_->addLiveChangeHandler([weak] {
        if (auto self = weak.lock()) {
            self->wakeUp_->nudge();
        }
    });
    if (network_) {
        try {
            network_->start([weak](const NetworkState& state) { static_cast<void>(networkChangedTask(weak, state)); });
        } catch (const std::exception& error) {
            qWarning("sync: network watching is off: %s", error.what());
        }
    }
    transport_->onDrop([weak] { static_cast<void>(socketDroppedTask(weak)); });
    // Shared with the running loop, so the loop can still read the cancelled flag after stop() has
    // let go of loop_.
    loop_ = std::make_shared<Loop>();
    static_cast<void>(runLoop(weak, loop_));
}

QCoro::Task<void> SyncCoordinator::runLoop(std::weak_ptr<SyncCoordinator> weak, std::shared_ptr<Loop> loop)
{
    auto self = weak.lock();
    if (!self) {
        co_return;
    }
    // Copied out because the loop uses them while it holds no strong pointer to the coordinator.
    const Clock::Handle clock = self->clock_;
    const auto interval = self->interval_;
    const auto retry = self->retry_;
    const auto debounce = self->debounce_;
    const auto wakeUp = self->wakeUp_;
    try {
        co_await self->runRound(true);
        if (!loop->cancelled) {
            // Reached even when the first round failed, as runRound() returns a failure instead of
            // throwing it.
            co_await self->engine_->startLiveUpdates(self->transport_);
        }
        // A stopped loop runs no further round: stop() has closed the socket for good.
        // Between rounds the loop holds the coordinator only weakly: one let go
        // by its session ends its loop, and the engine with it.
        while (!loop->cancelled) {
            const Duration delay = delayAfter(self->failures_, interval, retry);
            self.reset();
            const bool woken = co_await wakeUp->wait(delay);
            self = weak.lock();
            if (loop->cancelled || !self) {
                break;
            }
            // In the background a timed wake-up does nothing; only a nudge leads to a round.
            if (!woken && self->inBackground_) {
                continue;
            }
            self.reset();
            co_await clock.sleep(debounce);
            self = weak.lock();
            if (loop->cancelled || !self) {
                break;
            }
            // A plain nudge in the foreground syncs without a walk; timed rounds and background
            // rounds always walk.
            const bool walk = self->walkWanted_ || self->inBackground_ || !woken;
            // Cleared before the round, so a walk asked for while it runs is kept for the next
            // one.
            self->walkWanted_ = false;
            co_await self->runRound(walk);
        }
    } catch (const ClockStopped&) {
        // The clock is going away with the session.
    } catch (const std::exception& error) {
        qWarning("sync: the sync loop ended: %s", error.what());
    }
}

QCoro::Task<SyncCoordinator::Round> SyncCoordinator::runRound(bool walk)
{
    auto self = shared_from_this();
    // A round is already running: leave the wish for a walk and a nudge behind, and let the caller
    // decide whether to wait.
    if (syncing_) {
        if (walk) {
            walkWanted_ = true;
        }
        wakeUp_->nudge();
        co_return Round {RoundResult::busy, nullptr};
    }
    syncing_ = true;
    report(Status::syncing());
    std::exception_ptr error;
    try {
        co_await engine_->sync(walk);
    } catch (...) {
        // Kept for later because co_await is not allowed inside a catch block, and the failure
        // path has to await the socket's closing.
        error = std::current_exception();
    }
    if (!error) {
        lastSynced_ = clock_.now();
        report(Status::idle(*lastSynced_));
        finishRound(RoundResult::completed);
        co_return Round {RoundResult::completed, nullptr};
    }
    try {
        std::rethrow_exception(error);
    } catch (const ApiError& api) {
        // Being rate limited counts as completed: the back-off is reset and the socket stays open,
        // but lastSynced_ does not move.
        if (api.isRateLimited()) {
            recordLimited(api.message().value_or(QString()));
            finishRound(RoundResult::completed);
            co_return Round {RoundResult::completed, nullptr};
        }
    } catch (...) {
    }
    recordFailure(error);
    // syncing_ is still true during the close, so no other round can start on a socket that is
    // going away.
    co_await disconnectSocket();
    walkWanted_ = true;
    finishRound(RoundResult::failed);
    co_return Round {RoundResult::failed, error};
}

void SyncCoordinator::recordLimited(const QString& serverMessage)
{
    // The diagnostic log gets a fixed phrase, while the status shows the server's own message when
    // there is one.
    lastError_ = limitedProblem;
    log().record(syncKind, limitedProblem, clock_.now());
    report(Status::limited(serverMessage.isEmpty() ? limitedSentence() : serverMessage));
}

void SyncCoordinator::recordFailure(const std::exception_ptr& error)
{
    lastError_ = DiagnosticLog::describe(error);
    log().record(syncKind, *lastError_, clock_.now());
    if (failureHandler_) {
        failureHandler_(error);
    }
    report(UserFacingError::syncStatus(error));
}

void SyncCoordinator::report(const Status& status)
{
    if (statusHandler_) {
        statusHandler_(status);
    }
}

void SyncCoordinator::finishRound(RoundResult result)
{
    failures_ = result == RoundResult::completed ? 0 : failures_ + 1;
    // A round of syncAndWait() sets the loop's next timed round as well: the
    // socket it closed on failure is opened again on the back-off.
    wakeUp_->rearm(delayAfter(failures_, interval_, retry_));
    // Must come before the waiters resume: they run inside resume() and check this flag at once.
    syncing_ = false;
    // The list is emptied first, because a resumed waiter may start a round and the others then
    // park again, adding to idleWaiters_ during this loop.
    for (auto waiter : std::exchange(idleWaiters_, {})) {
        waiter.resume();
    }
}

QCoro::Task<void> SyncCoordinator::disconnectSocket()
{
    try {
        co_await transport_->disconnect();
    } catch (const std::exception& error) {
        // A failed close is only logged, so callers can finish their own state changes.
        qWarning("sync: closing the socket failed: %s", error.what());
    }
}

DiagnosticLog& SyncCoordinator::log() const
{
    return seams_.log ? *seams_.log : DiagnosticLog::shared();
}

void SyncCoordinator::nudge()
{
    wakeUp_->nudge();
}

QCoro::Task<void> SyncCoordinator::syncAndWait()
{
    auto self = shared_from_this();
    for (;;) {
        // Checked again after each wake-up, since another waiter may have started the next round
        // first.
        while (syncing_) {
            co_await IdleWait(*this);
        }
        // After stop() the call returns quietly, with no round and no error.
        if (stopped_) {
            co_return;
        }
        const Round round = co_await runRound(true);
        if (round.result == RoundResult::busy) {
            continue;
        }
        if (round.result == RoundResult::failed) {
            std::rethrow_exception(round.error);
        }
        co_return;
    }
}

QCoro::Task<void> SyncCoordinator::syncNow()
{
    try {
        co_await syncAndWait();
    } catch (...) {
        // Already reported by the round: status, failure handler and the diagnostic log.
    }
}

// Static, with the weak pointer as a parameter, so the coroutine's own frame holds it after the
// callback has returned.
QCoro::Task<void> SyncCoordinator::networkChangedTask(std::weak_ptr<SyncCoordinator> weak, NetworkState state)
{
    if (auto self = weak.lock()) {
        co_await self->networkChanged(std::move(state));
    }
}

QCoro::Task<void> SyncCoordinator::networkChanged(NetworkState state)
{
    const auto previous = std::exchange(networkState_, state);
    if (NetworkState::reaction(previous, state) != NetworkState::Reaction::reconnect) {
        co_return;
    }
    // Closed before the nudge, so the next round opens a new socket on the changed network.
    co_await disconnectSocket();
    walkWanted_ = true;
    wakeUp_->nudge();
}

QCoro::Task<void> SyncCoordinator::socketDroppedTask(std::weak_ptr<SyncCoordinator> weak)
{
    if (auto self = weak.lock()) {
        co_await self->socketDropped();
    }
}

QCoro::Task<void> SyncCoordinator::socketDropped()
{
    if (inBackground_) {
        co_return;
    }
    const qint64 bound = reconnectJitter_.count();
    if (bound > 0) {
        try {
            // A random wait of at most the bound; a bound of zero skips it.
            co_await clock_.sleep(Duration(seams_.randomMilliseconds(bound)));
        } catch (const std::exception&) {
            // A broken wait only shortens the jitter.
        }
    }
    // Checked again because either may have changed during the wait.
    if (inBackground_ || stopped_) {
        co_return;
    }
    walkWanted_ = true;
    // After failed rounds the back-off decides when the socket is tried
    // again: a server that keeps restarting is not asked more often.
    if (failures_ == 0) {
        wakeUp_->nudge();
    }
}

QCoro::Task<void> SyncCoordinator::stop()
{
    stopped_ = true;
    liveChange_.cancel();
    auto self = shared_from_this();
    if (loop_) {
        // Set before wakeUp_ is stopped, so a loop woken by that sees the flag and ends without
        // another round.
        loop_->cancelled = true;
        loop_.reset();
    }
    if (network_) {
        network_->stop();
    }
    wakeUp_->stop();
    engine_->stopLiveUpdates();
    co_await disconnectSocket();
}

QCoro::Task<void> SyncCoordinator::syncInBackground()
{
    auto self = shared_from_this();
    inBackground_ = true;
    std::exception_ptr error;
    try {
        co_await syncAndWait();
    } catch (...) {
        // Held back so that the socket is closed before the caller sees the error.
        error = std::current_exception();
    }
    // False when enterForeground() ran during the round; the socket is then left to the
    // foreground.
    if (inBackground_) {
        co_await disconnectSocket();
    }
    if (error) {
        std::rethrow_exception(error);
    }
}

QCoro::Task<void> SyncCoordinator::enterForeground()
{
    auto self = shared_from_this();
    if (!inBackground_) {
        co_return;
    }
    inBackground_ = false;
    // A running round keeps its socket; the walk and nudge below still bring another round after
    // it.
    if (!syncing_) {
        co_await disconnectSocket();
    }
    walkWanted_ = true;
    wakeUp_->nudge();
}

} // namespace tf
