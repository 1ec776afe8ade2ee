#pragma once

#include "core/net/LiveFeed.h"
#include "core/net/SocketTransport.h"

#include <memory>

namespace tf {

// One topic's messages from the socket transport, as a live feed.
class SocketLiveFeed final : public LiveFeed {
public:
    explicit SocketLiveFeed(std::unique_ptr<SocketTransport::Subscription> subscription);

    QCoro::Task<std::optional<PhoenixClient::Message>> next() override;
    void cancel() override;

private:
    std::unique_ptr<SocketTransport::Subscription> subscription_;
};

} // namespace tf
