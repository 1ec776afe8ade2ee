/*
 * Runs the connection against real servers on the loopback interface, with blockOn driving each
 * coroutine to its result. The cases cover traffic in both directions, a local close, a port
 * without a listener and a failed TLS handshake. Because the connector returns before the
 * handshake, connection failures are expected from send or receive and not from connect.
 */
#include "core/net/QtWebSocketConnection.h"

#include "core/net/QtWebSocketConnector.h"
#include "core/net/WebSocketError.h"
#include "platform/async/Blocking.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

#include <memory>

namespace tf {
namespace {

// A loopback WebSocket server that echoes text and, on "binary:<hex>",
// answers with those bytes as a binary message.
class EchoServer {
public:
    EchoServer() : server_("echo", QWebSocketServer::NonSecureMode)
    {
        // Port 0 lets the system pick a free port, which url() then reads back.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QWebSocketServer::newConnection, [this] {
            QWebSocket* peer = server_.nextPendingConnection();
            QObject::connect(peer, &QWebSocket::textMessageReceived, peer, [this, peer](const QString& text) {
                received.push_back(text);
                if (text.startsWith("binary:")) {
                    // "binary:" has 7 characters, so "binary:41ff42" answers with the bytes 41 ff
                    // 42.
                    peer->sendBinaryMessage(QByteArray::fromHex(text.mid(7).toLatin1()));
                } else {
                    peer->sendTextMessage(text);
                }
            });
            QObject::connect(peer, &QWebSocket::disconnected, peer, &QObject::deleteLater);
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1/socket/websocket").arg(server_.serverPort())); }

    std::vector<QString> received;

private:
    QWebSocketServer server_;
};

// The connection is taken by value, so the coroutine's frame keeps it alive while suspended.
QCoro::Task<QString> sendAndReceive(std::shared_ptr<WebSocketConnection> connection, QString text)
{
    co_await connection->send(text);
    co_return co_await connection->receive();
}

TEST(QtWebSocketConnectionTest, sendsMadeBeforeTheHandshakeGoOutAndMessagesComeBackAsText)
{
    EchoServer server;
    auto connection = blockOn(QtWebSocketConnector().connect(server.url()));
    struct Case {
        QString sent;
        QString received;
    };
    // The second case sends é as its UTF-8 bytes c3 a9 and expects one character back. In the
    // third, ff can never occur in UTF-8, so it becomes U+FFFD between A and B.
    const std::vector<Case> cases = {
        {"[null,\"1\",\"phoenix\",\"heartbeat\",{}]", "[null,\"1\",\"phoenix\",\"heartbeat\",{}]"},
        {"binary:" + QString::fromLatin1(QByteArray("{\"a\":\"\xc3\xa9\"}").toHex()), "{\"a\":\"\u00e9\"}"},
        {"binary:41ff42", "A\ufffdB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(blockOn(sendAndReceive(connection, c.sent)), c.received);
    }
    EXPECT_EQ(server.received.front(), cases.front().sent);
}

QCoro::Task<void> closeWhileReceiving(std::shared_ptr<WebSocketConnection> connection)
{
    co_await connection->send("hello");
    // Takes the echo out of the way; otherwise the next receive could return it instead of
    // waiting.
    co_await connection->receive(); // the echo
    // A QCoro task starts running when called, so this receive is already registered as the waiter
    // when close runs.
    auto pending = connection->receive();
    connection->close();
    co_await std::move(pending);
}

TEST(QtWebSocketConnectionTest, closeFailsTheWaitingReceiveAndLaterSends)
{
    EchoServer server;
    auto connection = blockOn(QtWebSocketConnector().connect(server.url()));
    EXPECT_THROW(blockOn(closeWhileReceiving(connection)), WebSocketError);
    try {
        // The connection has recorded its end by now, so send throws at once instead of queuing.
        blockOn(connection->send("again"));
        ADD_FAILURE() << "sent on a closed socket";
    } catch (const WebSocketError& e) {
        EXPECT_FALSE(e.isUnreachable()) << "an open socket that closed was reached";
    }
    // A repeated close must do nothing.
    connection->close();
}

TEST(QtWebSocketConnectionTest, noServerMeansTheFirstReceiveFailsAsUnreachableWithoutTheToken)
{
    // Listening and closing again yields a port number on which nobody is expected to answer.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 port = closed.serverPort();
    closed.close();
    const QUrl url(QStringLiteral("ws://127.0.0.1:%1/socket/websocket?token=s3cret&vsn=2.0.0").arg(port));
    auto connection = blockOn(QtWebSocketConnector().connect(url));
    try {
        blockOn(connection->receive());
        ADD_FAILURE() << "received from nobody";
    } catch (const WebSocketError& e) {
        EXPECT_FALSE(e.message().contains("s3cret"));
        EXPECT_TRUE(e.isUnreachable());
        EXPECT_TRUE(e.message().startsWith("the server could not be reached")) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains("1000")) << "a socket that never opened was not closed normally";
    }
    // The end is remembered, so calls after the first failure fail as well.
    EXPECT_THROW(blockOn(connection->send("late")), WebSocketError);
}

// TLS is loaded on a worker before the first socket; a secure socket made
// after it still speaks TLS, and a failed handshake reads as before.
TEST(QtWebSocketConnectionTest, aSecureSocketToAPlainServerFailsItsHandshakeAsUnreachable)
{
    QTcpServer plain;
    plain.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&plain, &QTcpServer::newConnection, [&plain] {
        QTcpSocket* peer = plain.nextPendingConnection();
        // Clear text where the client expects a TLS reply makes the handshake fail.
        peer->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
        peer->disconnectFromHost();
        QObject::connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
    });
    const QUrl url(QStringLiteral("wss://127.0.0.1:%1/socket/websocket").arg(plain.serverPort()));
    auto connection = blockOn(QtWebSocketConnector().connect(url));
    try {
        // This send is still queued when the handshake fails, so the error arrives through the
        // pending send, where the test above gets it through receive.
        blockOn(connection->send("hello"));
        ADD_FAILURE() << "a plain server answered a TLS handshake";
    } catch (const WebSocketError& e) {
        EXPECT_TRUE(e.isUnreachable());
        EXPECT_TRUE(e.message().startsWith("the server could not be reached")) << e.message().toStdString();
    }
}

} // namespace
} // namespace tf
