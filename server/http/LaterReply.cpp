/*
 * Brings an answer and its receiver together in either order: whichever comes first is kept for
 * the other.
 */
#include "server/http/LaterReply.h"

namespace tf::server {

void LaterReply::give(HttpResponse response)
{
    if (done_ || dropped_)
        return;
    done_ = true;
    // The member is emptied before the call, so the callback cannot run twice.
    if (deliver_)
        std::exchange(deliver_, {})(std::move(response));
    else
        given_ = std::move(response);
}

void LaterReply::deliverTo(std::function<void(HttpResponse)> deliver)
{
    if (given_) {
        HttpResponse response = std::move(*given_);
        given_.reset();
        deliver(std::move(response));
        return;
    }
    deliver_ = std::move(deliver);
}

void LaterReply::drop()
{
    dropped_ = true;
    deliver_ = {};
    given_.reset();
}

} // namespace tf::server
