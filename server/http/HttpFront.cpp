#include "server/http/HttpFront.h"

#include <QSslConfiguration>
#include <QSslServer>

namespace tf::server {

HttpFront::HttpFront(HttpConnection::Handlers handlers, Clock& clock, std::chrono::milliseconds idleLimit,
    QObject* parent)
    : QObject(parent),
      handlers_(std::move(handlers)),
      clock_(clock),
      idleLimit_(idleLimit),
      listener_(std::make_unique<QTcpServer>()),
      webSockets_(QStringLiteral("tf-server"), QWebSocketServer::NonSecureMode)
{
    // TLS, when used, is already undone below the WebSocket server.
    handlers_.handOff = [this](QTcpSocket* socket) { handOff(socket); };
    connect(&webSockets_, &QWebSocketServer::newConnection, this, &HttpFront::newWebSocket);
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
    while (QTcpSocket* socket = listener_->nextPendingConnection()) {
        // Replies and channel messages are small and go out as soon as they
        // are written: waiting to gather them (Nagle) against the client's
        // delayed acknowledgement would hold a reply's change back.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        auto* connection = new HttpConnection(socket, handlers_, clock_, idleLimit_, this);
        connect(connection, &HttpConnection::finished, connection, &QObject::deleteLater);
    }
}

void HttpFront::handOff(QTcpSocket* socket)
{
    // Qt's WebSocket does not own the socket it upgrades: it is deleted here,
    // with its WebSocket, or when it closes before the upgrade is done.
    upgrading_.insert(socket, connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        if (upgrading_.remove(socket))
            socket->deleteLater();
    }));
    connect(socket, &QObject::destroyed, this, [this, socket] { upgrading_.remove(socket); });
    webSockets_.handleConnection(socket);
    if (socket->bytesAvailable() > 0)
        emit socket->readyRead();
}

QTcpSocket* HttpFront::upgradedSocketOf(const QWebSocket& webSocket)
{
    for (auto it = upgrading_.begin(); it != upgrading_.end(); ++it) {
        QTcpSocket* socket = it.key();
        if (socket->peerPort() == webSocket.peerPort() && socket->peerAddress() == webSocket.peerAddress()) {
            disconnect(it.value());
            upgrading_.erase(it);
            return socket;
        }
    }
    return nullptr;
}

bool HttpFront::hasWebSocket() const
{
    return webSockets_.hasPendingConnections();
}

std::unique_ptr<QWebSocket> HttpFront::nextWebSocket()
{
    std::unique_ptr<QWebSocket> webSocket(webSockets_.nextPendingConnection());
    if (webSocket) {
        if (QTcpSocket* socket = upgradedSocketOf(*webSocket))
            connect(webSocket.get(), &QObject::destroyed, socket, &QObject::deleteLater);
    }
    return webSocket;
}

} // namespace tf::server
