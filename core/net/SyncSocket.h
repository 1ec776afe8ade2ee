#pragma once

#include "core/net/LiveSource.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace tf {

// What the sync coordinator needs of the socket transport; live updates
// listen on it.
class SyncSocket : public LiveSource {
public:
    // Closes the socket; the next request connects again. Never throws.
    virtual QCoro::Task<void> disconnect() = 0;
    // Called when the socket breaks by itself; empty removes it.
    virtual void onDrop(std::function<void()> handler) = 0;
};

} // namespace tf
