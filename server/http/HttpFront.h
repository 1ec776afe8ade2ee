#pragma once

#include "server/http/HttpExchange.h"

#include <QAbstractHttpServer>

#include <functional>

namespace tf::server {

// The HTTP side of the server on Qt's abstract HTTP server. Every request
// goes to one handler; a WebSocket upgrade is accepted when `acceptUpgrade`
// says so, and the socket then comes out of nextPendingWebSocketConnection()
// (Qt's own router would never upgrade).
class HttpFront : public QAbstractHttpServer {
    Q_OBJECT
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    using UpgradeCheck = std::function<bool(const HttpRequest&)>;

    HttpFront(Handler handler, UpgradeCheck acceptUpgrade, QObject* parent = nullptr);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    static HttpRequest convert(const QHttpServerRequest& request);
    void respond(const QHttpServerRequest& request, QTcpSocket* socket, const HttpResponse& response);

    Handler handler_;
    UpgradeCheck acceptUpgrade_;
};

} // namespace tf::server
