/*
 * Passes reads and cancellation to the subscription it owns; destroying the feed destroys the
 * subscription, which cancels itself.
 */
#include "core/net/SocketLiveFeed.h"

namespace tf {

SocketLiveFeed::SocketLiveFeed(std::unique_ptr<SocketTransport::Subscription> subscription)
    : subscription_(std::move(subscription))
{
}

QCoro::Task<std::optional<PhoenixClient::Message>> SocketLiveFeed::next()
{
    co_return co_await subscription_->next();
}

void SocketLiveFeed::cancel()
{
    subscription_->cancel();
}

} // namespace tf
