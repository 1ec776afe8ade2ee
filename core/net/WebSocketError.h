#pragma once

#include "platform/error/TfError.h"

namespace tf {

// The WebSocket failed, was closed by either side, or refused a message.
// The text never holds the socket address's token.
class WebSocketError : public TfError {
public:
    // `unreachable`: the socket never opened (refused, no route, no answer).
    explicit WebSocketError(const QString& text, bool unreachable = false);
    bool isUnreachable() const noexcept { return unreachable_; }

private:
    bool unreachable_;
};

} // namespace tf
