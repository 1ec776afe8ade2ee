#pragma once

#include "server/http/HttpExchange.h"

#include <functional>
#include <optional>

namespace tf::server {

// A reply given after the request's handler returned, once what it waits
// for happens. The connection holds the request meanwhile: nothing behind
// it on the connection is read (those requests wait their turn), the idle
// watch spares it, and a client that leaves drops it. No transaction is
// held: the handler's committed when it returned.
class LaterReply {
public:
    // Answers the held request. Only the first call counts, and none once
    // the client left.
    void give(HttpResponse response);
    // Whether the client left before an answer.
    bool isDropped() const { return dropped_; }

    // The connection's side: where the answer goes, and the client leaving.
    void deliverTo(std::function<void(HttpResponse)> deliver);
    void drop();

private:
    std::function<void(HttpResponse)> deliver_;
    std::optional<HttpResponse> given_;
    bool done_ = false;
    bool dropped_ = false;
};

} // namespace tf::server
