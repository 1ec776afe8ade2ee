#include "core/sync/SyncEngine.h"

#include <exception>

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

bool SyncEngine::applyLiveNow(const LiveUpdate& update)
{
    if (liveApplier_)
        return liveApplier_(update);
    walkOwed_ = true;
    return true;
}

void SyncEngine::releaseNetworkLock()
{
    if (turn_->passToNextWaiter())
        return;
    bool tellHandler = false;
    const std::vector<LiveUpdate> queued = std::exchange(queuedLive_, {});
    for (const LiveUpdate& update : queued) {
        // A failed update is not retried: it counts as a walk being needed.
        try {
            tellHandler = applyLiveNow(update) || tellHandler;
        } catch (const std::exception& e) {
            tellHandler = true;
            log([&] { return QStringLiteral("live: a held update failed: ") + QString::fromUtf8(e.what()); });
        } catch (...) {
            // Whatever it was, the turn must still become free.
            tellHandler = true;
            log([] { return QStringLiteral("live: a held update failed"); });
        }
    }
    turn_->setFree();
    if (tellHandler && liveChangeHandler_)
        liveChangeHandler_();
}

} // namespace tf
