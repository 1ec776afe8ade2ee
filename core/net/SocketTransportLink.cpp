/*
 * Passes each SyncSocket call straight through to the shared SocketTransport and keeps no state of
 * its own.
 */
#include "core/net/SocketTransportLink.h"

#include "core/net/SocketTransport.h"

namespace tf {

SocketTransportLink::SocketTransportLink(std::shared_ptr<SocketTransport> transport)
    : transport_(std::move(transport))
{
}

QCoro::Task<void> SocketTransportLink::disconnect()
{
    transport_->disconnect();
    // The transport closes synchronously; co_return makes this a coroutine, as the interface asks.
    co_return;
}

void SocketTransportLink::onDrop(std::function<void()> handler)
{
    transport_->onDrop(std::move(handler));
}

std::shared_ptr<LiveFeed> SocketTransportLink::listen(const QString& topic)
{
    return transport_->listen(topic);
}

} // namespace tf
