#pragma once

#include "server/http/HttpConnection.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>

#include <chrono>
#include <memory>

namespace tf {
class Clock;
}

namespace tf::server {

// The server's HTTP/1.1 side on a plain or TLS listening socket: one
// HttpConnection per client, accepted WebSocket upgrades handed on through
// `handOff`. One address holds at most `perAddress` connections, upgraded
// ones included, until they close (0: no bound); one more is answered 503.
class HttpFront : public QObject {
    Q_OBJECT
public:
    HttpFront(HttpConnection::Handlers handlers, Clock& clock, std::chrono::milliseconds idleLimit, int perAddress,
        QObject* parent = nullptr);
    ~HttpFront() override;

    // Serves TLS from then on; call before listen().
    void useTls(const QSslCertificate& certificate, const QSslKey& key);
    // The port listened on (the real one for 0), or 0 on failure.
    quint16 listen(const QHostAddress& host, quint16 port);

    // Counts a connection of `address` until `holder` is gone (its socket,
    // or what carries the connection on after its socket).
    void track(const QHostAddress& address, QObject* holder);

private:
    void takeConnections();
    bool admit(QTcpSocket* socket);

    HttpConnection::Handlers handlers_;
    Clock& clock_;
    std::chrono::milliseconds idleLimit_;
    int perAddress_;
    std::unique_ptr<QTcpServer> listener_;
    QHash<QHostAddress, int> open_;
};

} // namespace tf::server
