#pragma once

#include "platform/error/TfError.h"

namespace tf {

// The WebSocket failed, was closed by either side, or refused a message.
// The text never holds the socket address's token.
class WebSocketError : public TfError {
public:
    explicit WebSocketError(const QString& text);
};

} // namespace tf
