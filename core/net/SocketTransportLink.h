/*
 * Declares a SyncSocket that shares ownership of a SocketTransport and forwards to it.
 */
#pragma once

#include "core/net/SyncSocket.h"

#include <memory>

namespace tf {

// A forward declaration is enough, since this header only stores and passes shared pointers to the
// class.
class SocketTransport;

// The session's socket transport as the coordinator sees it.
class SocketTransportLink final : public SyncSocket {
public:
    explicit SocketTransportLink(std::shared_ptr<SocketTransport> transport);

    QCoro::Task<void> disconnect() override;
    void onDrop(std::function<void()> handler) override;
    std::shared_ptr<LiveFeed> listen(const QString& topic) override;

    const std::shared_ptr<SocketTransport>& transport() const { return transport_; }

private:
    std::shared_ptr<SocketTransport> transport_;
};

} // namespace tf
