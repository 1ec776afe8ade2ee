#include "core/sync/SyncEngine.h"

#include "core/sync/EngineStopped.h"
#include "platform/async/NextTurn.h"

#include <QElapsedTimer>

#include <chrono>
#include <cstddef>
#include <exception>
#include <utility>

namespace tf {

namespace {

// The clock is read every few held updates, and so many held by a short
// turn go in at its release; a longer backlog starts on the next turn, so
// that the end of the round that held it is a slice of its own.
constexpr std::size_t handful = 4;

} // namespace

QCoro::Task<JSONValue> SyncEngine::serverCall(QString method, QString path, JSONValue body)
{
    if (isOffline_)
        throw EngineError::offline();
    // Nothing of the engine is touched after the turn is asked for: the
    // engine may be gone by the time the reply comes.
    // Held in a local: GCC 12 mishandles temporaries inside a co_await.
    QCoro::Task<JSONValue> call = withNetworkLock([transport = transport_, method, path, body]() {
        return transport->request(method, path, body);
    });
    co_return co_await std::move(call);
}

QCoro::Task<RootRecord> SyncEngine::fetchRoot()
{
    QCoro::Task<RootRecord> call = serverCallThen<RootRecord>(QStringLiteral("GET"), QStringLiteral("/root"),
        JSONValue::object({}), [](const JSONValue& reply) {
            return RootRecord::decode(reply[QStringLiteral("object")].value_or(JSONValue()));
        });
    co_return co_await std::move(call);
}

// The engine is held only weakly across the request: it may be gone when
// the reply comes, and then no walk can follow.
QCoro::Task<void> SyncEngine::callThenWalk(QString method, QString path, JSONValue body)
{
    std::weak_ptr<SyncEngine> alive = weak_from_this();
    QCoro::Task<JSONValue> call = serverCall(std::move(method), std::move(path), std::move(body));
    co_await std::move(call);
    const std::shared_ptr<SyncEngine> self = alive.lock();
    if (!self)
        throw EngineStopped();
    QCoro::Task<void> round = self->sync(true);
    co_await std::move(round);
}

bool SyncEngine::applyLive(std::vector<JSONValue> objects, std::optional<JSONValue> revisions)
{
    if (isOffline_)
        return false;
    LiveUpdate update{std::move(objects), std::move(revisions)};
    if (turn_->busy()) {
        queuedLive_.push_back(std::move(update));
        return false;
    }
    return applyLiveNow(update);
}

void SyncEngine::releaseNetworkLock()
{
    if (turn_->passToNextWaiter())
        return;
    if (queuedLive_.size() <= handful && applyQueuedLiveSlice()) {
        freeTurnAfterLive();
        return;
    }
    // The turn stays taken until the backlog is in, so what arrives
    // meanwhile queues behind it.
    static_cast<void>(applyQueuedLiveLater(weak_from_this()));
}

bool SyncEngine::applyQueuedLiveSlice()
{
    QElapsedTimer spent;
    spent.start();
    // Each is planned against the store as it is now, in arrival order.
    for (std::size_t applied = 0; !queuedLive_.empty(); ++applied) {
        if (applied == liveSlice_.updates)
            return false;
        if (applied > 0 && applied % handful == 0 &&
            std::chrono::nanoseconds(spent.nsecsElapsed()) >= liveSlice_.budget)
            return false;
        const LiveUpdate update = std::move(queuedLive_.front());
        queuedLive_.pop_front();
        liveTellOwed_ = applyLiveOrOweWalk(update) || liveTellOwed_;
    }
    return true;
}

void SyncEngine::freeTurnAfterLive()
{
    turn_->setFree();
    if (std::exchange(liveTellOwed_, false))
        tellLiveChange();
}

QCoro::Task<void> SyncEngine::applyQueuedLiveLater(std::weak_ptr<SyncEngine> weak)
{
    for (;;) {
        co_await nextTurn();
        const std::shared_ptr<SyncEngine> engine = weak.lock();
        // A stopped engine's turn is closed: nobody takes it again.
        if (!engine)
            co_return;
        try {
            // An asker that came meanwhile goes first, as at any release.
            if (engine->turn_->passToNextWaiter())
                co_return;
            if (engine->applyQueuedLiveSlice()) {
                engine->freeTurnAfterLive();
                co_return;
            }
        } catch (const std::exception& e) {
            engine->log([&] { return QStringLiteral("live: the held updates stopped: ") + QString::fromUtf8(e.what()); });
            engine->freeTurnAfterLive();
            co_return;
        }
    }
}

} // namespace tf
