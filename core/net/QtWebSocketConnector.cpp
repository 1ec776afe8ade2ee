#include "core/net/QtWebSocketConnector.h"

#include "core/net/QtWebSocketConnection.h"
#include "core/net/TlsWarmUp.h"

namespace tf {

QCoro::Task<std::shared_ptr<WebSocketConnection>> QtWebSocketConnector::connect(QUrl url)
{
    // A QWebSocket made before TLS is loaded would load it here, on the
    // window's thread.
    co_await TlsWarmUp::ready();
    co_return std::make_shared<QtWebSocketConnection>(url);
}

std::shared_ptr<WebSocketConnector> defaultWebSocketConnector()
{
    return std::make_shared<QtWebSocketConnector>();
}

} // namespace tf
