#include "core/sync/SyncEngine.h"

#include "core/sync/EngineStopped.h"

namespace tf {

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
    bool tellHandler = false;
    const std::vector<LiveUpdate> queued = std::exchange(queuedLive_, {});
    // Each is planned against the store as it is now, in arrival order.
    for (const LiveUpdate& update : queued)
        tellHandler = applyLiveOrOweWalk(update) || tellHandler;
    turn_->setFree();
    if (tellHandler)
        tellLiveChange();
}

} // namespace tf
