#pragma once

#include "core/net/WebSocketConnection.h"

#include <QUrl>

#include <memory>

namespace tf {

// Opens WebSockets. The channel client holds one and asks it for each new
// connection, so tests can hand it fakes.
class WebSocketConnector {
public:
    virtual ~WebSocketConnector() = default;
    virtual QCoro::Task<std::shared_ptr<WebSocketConnection>> connect(QUrl url) = 0;
};

// The connector over QWebSocket that the program uses.
std::shared_ptr<WebSocketConnector> defaultWebSocketConnector();

} // namespace tf
