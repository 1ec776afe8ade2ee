#pragma once

#include "core/net/LiveSource.h"
#include "platform/async/Subscribers.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace tf {

// What the sync coordinator needs of the sync engine.
class SyncDriver {
public:
    virtual ~SyncDriver() = default;

    // One round: push the queued changes, and walk the server's tree when
    // `walk` is set or a walk is owed. Throws the round's failure.
    virtual QCoro::Task<void> sync(bool walk) = 0;
    // Adds a handler called after live changes from the server were applied.
    virtual Subscription addLiveChangeHandler(std::function<void()> handler) = 0;
    // Listens for the server's live changes on `source`; never throws.
    virtual QCoro::Task<void> startLiveUpdates(std::shared_ptr<LiveSource> source) = 0;
    virtual void stopLiveUpdates() = 0;
};

} // namespace tf
