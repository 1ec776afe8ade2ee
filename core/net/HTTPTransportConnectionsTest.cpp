/*
 * Runs HTTPTransport against a small loopback server to check when a connection is used again and
 * when a request is repeated. The server numbers its connections and notes the requests it reads,
 * while a replaceable script decides whether each is answered or cut off. It has no thread of its
 * own: it works while the test thread's event loop turns, in blockOn or turnFor. The tests then
 * compare the replies with the server's counts.
 */
#include "core/net/HTTPTransport.h"

#include "core/net/NetworkError.h"
#include "platform/async/Blocking.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <memory>
#include <vector>

namespace tf {
namespace {

// A loopback server that keeps its connections open, as the real one does.
// The script answers each request by its method and the connection's
// count of requests so far: a reply, or nothing and the connection closed.
class KeepingServer {
public:
    struct Seen {
        QByteArray method;
        int connection;
    };
    // Empty: close the connection without an answer.
    std::function<QByteArray(const QByteArray& method, int onConnection)> script = [](const QByteArray&, int) {
        // The "7" is the chunk's size, as {"n":1} is 7 bytes long. The final chunk of size 0 marks
        // the end of the body, so the connection can stay open.
        return QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n7\r\n{\"n\":1}\r\n0\r\n\r\n");
    };
    bool closeAfterEachReply = false;
    std::vector<Seen> seen;
    int connections = 0;

    KeepingServer()
    {
        // Port 0 lets the system choose a free port, which url() reads back.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            // One signal may stand for several waiting connections, so the loop takes them until
            // none is left.
            while (QTcpSocket* peer = server_.nextPendingConnection())
                serve(peer, ++connections);
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort())); }

private:
    void serve(QTcpSocket* peer, int id)
    {
        // Shared pointers, because serve returns long before the handler last runs; the handler
        // keeps both alive for its connection.
        auto count = std::make_shared<int>(0);
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(peer, &QTcpSocket::readyRead, peer, [this, peer, id, count, buffer] {
            *buffer += peer->readAll();
            // One read can bring part of a request or several at once, so whole requests are taken
            // off the front until the remainder is incomplete.
            while (true) {
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                const QByteArray head = buffer->first(end);
                const qsizetype lengthAt = head.toLower().indexOf("content-length: ");
                // 16 is the length of "content-length: ". Without that header, as in a GET, the
                // body counts as 0 bytes.
                const qsizetype length = lengthAt < 0 ? 0 : head.mid(lengthAt + 16).split('\r').first().toLongLong();
                // The 4 is the blank line after the headers: with end at 100 and a body of 2
                // bytes, 106 must have arrived.
                if (buffer->size() < end + 4 + length)
                    return;
                buffer->remove(0, end + 4 + length);
                const QByteArray method = head.first(head.indexOf(' '));
                seen.push_back({method, id});
                const QByteArray reply = script(method, ++*count);
                if (reply.isEmpty() || closeAfterEachReply) {
                    peer->write(reply);
                    // Bytes already written still go out before the socket closes, so with
                    // closeAfterEachReply the client gets its full answer first.
                    peer->disconnectFromHost();
                    return;
                }
                peer->write(reply);
            }
        });
        QObject::connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
    }

    QTcpServer server_;
};

// Lets the loop turn so that a close by the server reaches the client.
void turnFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST(HTTPTransportConnections, aRunOfRequestsGoesOverOneConnection)
{
    KeepingServer server;
    HTTPTransport transport(server.url(), "t");
    for (const char* method : {"POST", "GET", "PUT", "DELETE", "POST"})
        EXPECT_EQ(blockOn(transport.request(method, "/tasks", JSONValue())), JSONValue::object({{"n", 1}}));
    // One connection for five requests also shows that the client found the end of each chunked
    // reply without waiting for a close.
    EXPECT_EQ(server.connections, 1);
    ASSERT_EQ(server.seen.size(), 5u);
}

TEST(HTTPTransportConnections, aConnectionTheServerClosedIsNotUsedAgain)
{
    KeepingServer server;
    server.closeAfterEachReply = true;
    HTTPTransport transport(server.url(), "t");
    for (int i = 0; i < 3; ++i) {
        EXPECT_NO_THROW(blockOn(transport.request("POST", "/tasks", JSONValue())));
        // Gives the close time to arrive, so the next request starts out knowing the connection is
        // gone instead of failing on it and being sent again.
        turnFor(50);
    }
    EXPECT_EQ(server.connections, 3);
}

TEST(HTTPTransportConnections, aRequestIsSentAgainOnceWhenAKeptConnectionClosesUnanswered)
{
    for (const char* method : {"GET", "PUT", "DELETE", "POST"}) {
        KeepingServer server;
        // The second request on a connection finds it closing, unanswered.
        server.script = [](const QByteArray&, int onConnection) {
            return onConnection == 2 ? QByteArray() : QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}");
        };
        HTTPTransport transport(server.url(), "t");
        // Makes the connection a used one, because the transport repeats a request only on a
        // connection that has carried one before.
        blockOn(transport.request("GET", "/lists", JSONValue()));
        EXPECT_EQ(blockOn(transport.request(method, "/tasks/a", JSONValue())), JSONValue(JSONValue::Object{}))
            << method;
        // The GET and the first try arrive on connection 1, where the second request is cut off;
        // the repeat is the first request on connection 2 and gets "{}".
        ASSERT_EQ(server.seen.size(), 3u) << method;
        EXPECT_EQ(server.seen.back().connection, 2) << "sent again on a new connection";
        // A fresh connection is closed unanswered too: no second try there.
        KeepingServer refusing;
        refusing.script = [](const QByteArray&, int) { return QByteArray(); };
        HTTPTransport once(refusing.url(), "t");
        EXPECT_THROW(blockOn(once.request(method, "/tasks", JSONValue())), NetworkError) << method;
        // Exactly one request seen means that the failure went straight to the caller.
        EXPECT_EQ(refusing.seen.size(), 1u) << method;
    }
}

} // namespace
} // namespace tf
