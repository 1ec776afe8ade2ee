#pragma once

#include "core/net/WebSocketConnector.h"

namespace tf {

// Opens a QtWebSocketConnection; never waits for the handshake and never
// fails itself: an unreachable server or a refused upgrade shows up as a
// failing receive or send.
class QtWebSocketConnector final : public WebSocketConnector {
public:
    QCoro::Task<std::shared_ptr<WebSocketConnection>> connect(QUrl url) override;
};

} // namespace tf
