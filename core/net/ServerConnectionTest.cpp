// The connection layer against the stand-in server in this process, over
// real loopback HTTP and WebSocket traffic.

#include "core/net/ApiError.h"
#include "core/net/DevAuth.h"
#include "core/net/HTTPTransport.h"
#include "core/net/QtWebSocketConnector.h"
#include "core/net/SocketTransport.h"
#include "platform/async/Blocking.h"
#include "platform/async/OneShot.h"
#include "platform/clock/Clock.h"
#include "server/TfServer.h"
#include "server/log/ServerLog.h"
#include "server/socket/ChannelSocket.h"
#include "server/socket/SocketHub.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <variant>

namespace tf {
namespace {

// The real connector, with every sent frame noted as "topic event".
class RecordingConnector final : public WebSocketConnector {
public:
    // Passes everything on to the real connection and writes to the connector's list by reference,
    // so one list spans reconnects and the connector has to live longer than its connections.
    class Connection final : public WebSocketConnection {
    public:
        Connection(std::shared_ptr<WebSocketConnection> inner, std::vector<QString>& log) : inner_(std::move(inner)), log_(log) {}
        QCoro::Task<void> send(QString text) override
        {
            // Index 2 of the JSON array is the topic and index 3 the event; the reads are
            // unchecked and rely on each sent frame having that shape.
            const auto frame = JSONValue::parse(text.toUtf8());
            const auto& f = *frame.arrayValue();
            // A heartbeat would upset the exact comparison of frame lists in the tests.
            if (f[3] != JSONValue("heartbeat")) {
                log_.push_back(*f[2].stringValue() + " " + *f[3].stringValue());
            }
            co_await inner_->send(text);
        }
        QCoro::Task<QString> receive() override { return inner_->receive(); }
        void close() override { inner_->close(); }

    private:
        std::shared_ptr<WebSocketConnection> inner_;
        std::vector<QString>& log_;
    };

    QCoro::Task<std::shared_ptr<WebSocketConnection>> connect(QUrl url) override
    {
        // Counts attempts, as it runs before the connection is made.
        connects += 1;
        auto inner = co_await real_.connect(url);
        co_return std::make_shared<Connection>(inner, sent);
    }

    std::vector<QString> sent;
    int connects = 0;

private:
    QtWebSocketConnector real_;
};

// Gives blockOn a task to run for a bare signal; the copy in the parameter lives as long as the
// coroutine.
QCoro::Task<void> waitUntil(OneShot<std::monostate> signal)
{
    co_await signal;
}

// Each test starts its own server in an empty directory and signs Ann in, so no test depends on
// what another one stored.
class ServerConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server::ServerOptions options;
        options.host = QHostAddress::LocalHost;
        // The system chooses a free port, and url() reads it from the server, so url() is usable
        // after start() and not before.
        options.port = 0;
        options.dataDir = data.path();
        options.dev = true;
        stand = std::make_unique<server::TfServer>(options, serverClock, log);
        stand->start();
        // The order is fixed: the server must answer before the sign-in, and the socket needs the
        // token the sign-in returns.
        session = blockOn(DevAuth::signIn(url(), "ann@example.org", QStringLiteral("Ann")));
        connector = std::make_shared<RecordingConnector>();
        socket = SocketTransport::create(url(), session.token, session.userID, connector, clientClock);
    }

    QUrl url() const { return QUrl(stand->baseUrl()); }

    // Both clocks outlive what runs on them; neither is advanced, so no
    // heartbeat or silence limit interferes.
    FakeClock serverClock;
    FakeClock clientClock;
    // Stands above the server so that it is destroyed after it: the directory must exist as long
    // as the server does.
    QTemporaryDir data;
    server::ServerLog log {[](const QString&) {}};
    std::unique_ptr<server::TfServer> stand;
    DevAuth::Session session;
    std::shared_ptr<RecordingConnector> connector;
    std::shared_ptr<SocketTransport> socket;
};

TEST_F(ServerConnectionTest, aRequestOverTheSocketAndOverHttpGivesTheSameReply)
{
    HTTPTransport http(url(), session.token);
    const JSONValue overHttp = blockOn(http.request("GET", "/user", JSONValue()));
    const JSONValue overSocket = blockOn(socket->request("GET", "/user", JSONValue()));
    EXPECT_TRUE(overHttp.isObject());
    EXPECT_EQ(overSocket, overHttp);
    // Exactly one join, then the request; the HTTP call does not appear, since it doesn't pass
    // through the connector.
    EXPECT_EQ(connector->sent, (std::vector<QString>{"user:" + session.userID + " phx_join",
                                   "user:" + session.userID + " request"}));
}

TEST_F(ServerConnectionTest, aMissingRouteIsApiError404WithItsBodyOnBothTransports)
{
    HTTPTransport http(url(), session.token);
    // Going through the common interface holds both transports to the same status, body and
    // message.
    std::vector<ApiTransport*> transports = {&http, socket.get()};
    for (ApiTransport* transport : transports) {
        try {
            blockOn(transport->request("GET", "/no/such/thing", JSONValue()));
            // Reached just when the request did not throw; the failure is noted and the loop goes
            // on to the next transport.
            ADD_FAILURE() << "no error";
        } catch (const ApiError& e) {
            EXPECT_EQ(e.status(), 404);
            EXPECT_EQ(e.body(), JSONValue::object({{"error", "no_route"}}));
            EXPECT_EQ(e.errorDescription(), "That isn't there any more.");
        }
    }
}

TEST_F(ServerConnectionTest, afterTheServerDropsTheSocketTheNextRequestReconnectsAndRejoinsFirst)
{
    const QString user = "user:" + session.userID;
    // Told once here, the in-use state must be sent again by the transport itself after the
    // reconnect.
    blockOn(socket->setInUse(InUse::present));
    blockOn(socket->request("GET", "/user", JSONValue()));
    ASSERT_TRUE(socket->isConnected());

    OneShot<std::monostate> dropped;
    // In place before the close below, so the signal cannot be missed; the captured copy resolves
    // the same signal.
    socket->onDrop([dropped]() mutable { dropped.resolve(std::monostate{}); });
    const auto sockets = stand->hub().socketsOn(user);
    // Guards front() and shows that Ann has a single connection on her topic.
    ASSERT_EQ(sockets.size(), 1u);
    sockets.front()->close(QWebSocketProtocol::CloseCodeGoingAway, "going away");
    // The client notices the close after some delay, so the test waits for the drop before it
    // looks at the state.
    blockOn(waitUntil(dropped));
    EXPECT_FALSE(socket->isConnected());

    // From here on the list shows the reconnect alone, while connects keeps counting from the
    // first connection.
    connector->sent.clear();
    const JSONValue reply = blockOn(socket->request("GET", "/user", JSONValue()));
    EXPECT_TRUE(reply.isObject());
    EXPECT_EQ(connector->connects, 2);
    // The request that caused the reconnect goes out last, after the join and the in-use state.
    EXPECT_EQ(connector->sent, (std::vector<QString>{user + " phx_join", user + " in_use", user + " request"}));
}

TEST_F(ServerConnectionTest, anUnknownTokenGetsASocketButNoJoin)
{
    auto stranger = SocketTransport::create(url(), "not-a-token", session.userID, connector, clientClock);
    try {
        // Asks for the connection without a request, so the error can come from connecting or
        // joining alone.
        blockOn(stranger->ensureConnected());
        ADD_FAILURE() << "joined with a bad token";
    } catch (const PhoenixClient::ClientError& e) {
        EXPECT_EQ(e.kind(), PhoenixClient::ClientError::Kind::joinFailed);
        // The message may be shown or logged, so the token must not be in it.
        EXPECT_FALSE(e.message().contains("not-a-token"));
    }
}

} // namespace
} // namespace tf
