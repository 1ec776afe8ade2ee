/*
 * Accepts client sockets from one listener, plain or TLS, and gives each admitted one an
 * HttpConnection. A new socket first passes the count its address has in open_; a refused one gets
 * a short 503 and is not counted. The count follows object lifetimes: it rises when a holder is
 * tracked and falls when that holder is destroyed.
 */
#include "server/http/HttpFront.h"

#include <QSslConfiguration>
#include <QSslServer>

namespace tf::server {

HttpFront::HttpFront(HttpConnection::Handlers handlers, Clock& clock, std::chrono::milliseconds idleLimit, int perAddress,
    QObject* parent)
    : QObject(parent),
      handlers_(std::move(handlers)),
      clock_(clock),
      idleLimit_(idleLimit),
      perAddress_(perAddress),
      listener_(std::make_unique<QTcpServer>())
{
}

HttpFront::~HttpFront()
{
    listener_->close();
}

void HttpFront::useTls(const QSslCertificate& certificate, const QSslKey& key)
{
    auto tls = std::make_unique<QSslServer>();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    tls->setSslConfiguration(configuration);
    // Replaces the listener as a whole, so a signal connected to the old one, or a port it had
    // opened, would be lost.
    listener_ = std::move(tls);
}

quint16 HttpFront::listen(const QHostAddress& host, quint16 port)
{
    connect(listener_.get(), &QTcpServer::pendingConnectionAvailable, this, &HttpFront::takeConnections);
    if (!listener_->listen(host, port))
        return 0;
    return listener_->serverPort();
}

void HttpFront::takeConnections()
{
    // Takes every waiting socket, not one per signal; null ends the loop.
    while (QTcpSocket* socket = listener_->nextPendingConnection()) {
        if (!admit(socket))
            continue;
        // Replies and channel messages are small and go out as soon as they
        // are written: waiting to gather them (Nagle) against the client's
        // delayed acknowledgement would hold a reply's change back.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        auto* connection = new HttpConnection(socket, handlers_, clock_, idleLimit_, this);
        connect(connection, &HttpConnection::finished, connection, &QObject::deleteLater);
    }
}

bool HttpFront::admit(QTcpSocket* socket)
{
    const QHostAddress address = socket->peerAddress();
    // With a bound of 2, a third socket finds a count of 2 and is refused. value() gives 0 for an
    // unknown address without adding it.
    if (perAddress_ > 0 && open_.value(address) >= perAddress_) {
        JSONValue refusal = JSONValue::object({{QStringLiteral("error"), QStringLiteral("too_many_connections")},
            {QStringLiteral("message"), QStringLiteral("Too many connections from this address")}});
        const QByteArray body = handlers_.unrouted ? handlers_.unrouted(std::move(refusal)) : refusal.serialize();
        socket->write("HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\nRetry-After: 5\r\n"
                      "Connection: close\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // Closes only after the bytes written above have gone out.
        socket->disconnectFromHost();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        return false;
    }
    track(address, socket);
    return true;
}

void HttpFront::track(const QHostAddress& address, QObject* holder)
{
    // The callback below has the front as its context: it runs on the front's thread, and not at
    // all once the front is gone.
    ++open_[address];
    // Counted until it is gone, on whichever thread it ends.
    connect(holder, &QObject::destroyed, this, [this, address] {
        auto it = open_.find(address);
        // The entry goes with its last holder, so the table does not grow with every address ever
        // seen.
        if (it != open_.end() && --*it <= 0)
            open_.erase(it);
    });
}

} // namespace tf::server
