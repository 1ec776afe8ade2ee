#include "core/net/QtWebSocketConnector.h"

#include "core/net/QtWebSocketConnection.h"

namespace tf {

QCoro::Task<std::shared_ptr<WebSocketConnection>> QtWebSocketConnector::connect(QUrl url)
{
    co_return std::make_shared<QtWebSocketConnection>(url);
}

std::shared_ptr<WebSocketConnector> defaultWebSocketConnector()
{
    return std::make_shared<QtWebSocketConnector>();
}

} // namespace tf
