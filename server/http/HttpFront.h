#pragma once

#include "server/http/HttpConnection.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <chrono>
#include <memory>

namespace tf {
class Clock;
}

namespace tf::server {

// The server's HTTP/1.1 side on a plain or TLS listening socket: one
// HttpConnection per client, and accepted WebSocket upgrades handed to Qt's
// WebSocket server, whose sockets come out of nextWebSocket().
class HttpFront : public QObject {
    Q_OBJECT
public:
    HttpFront(HttpConnection::Handlers handlers, Clock& clock, std::chrono::milliseconds idleLimit,
        QObject* parent = nullptr);
    ~HttpFront() override;

    // Serves TLS from then on; call before listen().
    void useTls(const QSslCertificate& certificate, const QSslKey& key);
    // The port listened on (the real one for 0), or 0 on failure.
    quint16 listen(const QHostAddress& host, quint16 port);

    bool hasWebSocket() const;
    std::unique_ptr<QWebSocket> nextWebSocket();

signals:
    void newWebSocket();

private:
    void takeConnections();
    void handOff(QTcpSocket* socket);
    QTcpSocket* upgradedSocketOf(const QWebSocket& webSocket);

    HttpConnection::Handlers handlers_;
    Clock& clock_;
    std::chrono::milliseconds idleLimit_;
    std::unique_ptr<QTcpServer> listener_;
    QWebSocketServer webSockets_;
    // Sockets handed to the WebSocket server whose upgrade is not done yet.
    QHash<QTcpSocket*, QMetaObject::Connection> upgrading_;
};

} // namespace tf::server
