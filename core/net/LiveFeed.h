#pragma once

#include "core/net/PhoenixClient.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace tf {

// One topic's messages in arrival order; nullopt once it has ended.
class LiveFeed {
public:
    virtual ~LiveFeed() = default;
    virtual QCoro::Task<std::optional<PhoenixClient::Message>> next() = 0;
    // Ends the feed: a waiting next() answers nullopt at once.
    virtual void cancel() = 0;
};

} // namespace tf
