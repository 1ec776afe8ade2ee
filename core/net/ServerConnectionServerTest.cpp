// The connection layer against the stand-in server in this process, over
// real loopback HTTP and WebSocket traffic.

#include "core/net/ApiError.h"
#include "core/net/DevAuth.h"
#include "core/net/HTTPTransport.h"
#include "core/net/ListPresence.h"
#include "core/net/QtWebSocketConnector.h"
#include "core/net/SocketTransport.h"
#include "platform/async/Blocking.h"
#include "platform/async/OneShot.h"
#include "platform/clock/Clock.h"
#include "server/TfServer.h"
#include "server/log/ServerLog.h"
#include "server/socket/ChannelSocket.h"
#include "server/socket/SocketHub.h"
#include "testing/server/SyncTestClient.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>
#include <variant>

namespace tf {
namespace {

// The real connector, with every sent frame noted as "topic event".
class RecordingConnector final : public WebSocketConnector {
public:
    // Notes frames in the connector's own list, held by reference, so the frames of a reconnect
    // follow those of the first connection. The connector must therefore outlive its connections.
    class Connection final : public WebSocketConnection {
    public:
        Connection(std::shared_ptr<WebSocketConnection> inner, std::vector<QString>& log) : inner_(std::move(inner)), log_(log) {}
        QCoro::Task<void> send(QString text) override
        {
            // A frame is a JSON array with the topic at index 2 and the event at index 3. The
            // optional values are read unchecked, so a frame of another shape breaks this
            // recorder.
            const auto frame = JSONValue::parse(text.toUtf8());
            const auto& f = *frame.arrayValue();
            // Heartbeats stay out because the tests compare the whole list, and a heartbeat is no
            // part of the order they check.
            if (f[3] != JSONValue("heartbeat")) {
                // Noted before the send, so the list shows the order in which sends began, even if
                // one fails.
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
        // Counted before the wait, so a failed attempt counts too.
        connects += 1;
        auto inner = co_await real_.connect(url);
        co_return std::make_shared<Connection>(inner, sent);
    }

    // In order of sending, across connections; a test clears it to look at one phase alone.
    std::vector<QString> sent;
    int connects = 0;

private:
    QtWebSocketConnector real_;
};

// Wraps the signal in a task that blockOn can run. The signal is taken by value, so the coroutine
// keeps its own copy while it is suspended.
QCoro::Task<void> waitUntil(OneShot<std::monostate> signal)
{
    co_await signal;
}

namespace st = server::testing;

// Text for failure messages; "-" stands for a person with no to-do open.
std::string describe(const std::vector<ListPresence::Person>& people)
{
    std::string out;
    for (const ListPresence::Person& p : people) {
        out += p.userID.toStdString() + " open=" + p.open.value_or(QStringLiteral("-")).toStdString()
            + (p.idle ? " idle; " : " active; ");
    }
    return out;
}

// Gives each test a fresh server on an empty directory, Ann signed in over HTTP, and a socket
// transport whose frames are recorded.
class ServerConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server::ServerOptions options;
        options.host = QHostAddress::LocalHost;
        // Port 0 lets the system pick a free port, so test runs don't collide. The real one is
        // known after start(), which is why url() must not be used earlier.
        options.port = 0;
        options.dataDir = data.path();
        options.dev = true;
        stand = std::make_unique<server::TfServer>(options, serverClock, log);
        stand->start();
        // Needs the running server, and must come before the socket, which takes its token and
        // user id from the session.
        session = blockOn(DevAuth::signIn(url(), "ann@example.org", QStringLiteral("Ann")));
        connector = std::make_shared<RecordingConnector>();
        socket = SocketTransport::create(url(), session.token, session.userID, connector, clientClock);
    }

    QUrl url() const { return QUrl(stand->baseUrl()); }

    // Both clocks outlive what runs on them; neither is advanced, so no
    // heartbeat or silence limit interferes.
    FakeClock serverClock;
    FakeClock clientClock;
    // Members are destroyed in reverse order: the socket and the server go first, then the log and
    // the directory the server was given. Keep these declared above the server.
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
    // The whole list is compared, so a second join or a repeated request would fail here. The HTTP
    // request leaves no trace in it.
    EXPECT_EQ(connector->sent, (std::vector<QString>{"user:" + session.userID + " phx_join",
                                   "user:" + session.userID + " request"}));
}

TEST_F(ServerConnectionTest, aMissingRouteIsApiError404WithItsBodyOnBothTransports)
{
    HTTPTransport http(url(), session.token);
    // Plain pointers are enough: the local variable and the fixture own the transports for the
    // whole test.
    std::vector<ApiTransport*> transports = {&http, socket.get()};
    for (ApiTransport* transport : transports) {
        try {
            blockOn(transport->request("GET", "/no/such/thing", JSONValue()));
            // Marks the test as failed without leaving the loop, so the other transport is still
            // tried.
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
    // Sets up the state that the reconnect has to restore: the in-use state here, the joined list
    // below.
    blockOn(socket->setInUse(InUse::present));
    const JSONValue memberships = blockOn(socket->request("GET", "/list_memberships", JSONValue()));
    const auto held = st::items(memberships, "objects");
    // front() below needs an element, so an empty answer must end the test here.
    ASSERT_FALSE(held.empty());
    const QString list = "list:" + st::textAt(held.front(), "list_id");
    blockOn(socket->join(list));
    ASSERT_TRUE(socket->isConnected());

    OneShot<std::monostate> dropped;
    // Set before the server closes the socket, so the drop cannot be missed. The handler's copy of
    // the signal resolves the one the test waits on.
    socket->onDrop([dropped]() mutable { dropped.resolve(std::monostate{}); });
    const auto sockets = stand->hub().socketsOn(user);
    // One client has joined this user's topic, so the socket closed below is surely Ann's.
    ASSERT_EQ(sockets.size(), 1u);
    sockets.front()->close(QWebSocketProtocol::CloseCodeGoingAway, "going away");
    // The close travels over a real connection, so the client learns of it later; without this
    // wait isConnected() could still be true.
    blockOn(waitUntil(dropped));
    EXPECT_FALSE(socket->isConnected());

    // Drops the frames of the first connection, so the list below holds the reconnect alone. The
    // count of connects is not reset, hence 2.
    connector->sent.clear();
    const JSONValue reply = blockOn(socket->request("GET", "/user", JSONValue()));
    EXPECT_TRUE(reply.isObject());
    EXPECT_EQ(connector->connects, 2);
    // The order is the point: the user topic comes first, then the in-use state and the list, and
    // the waiting request goes last.
    EXPECT_EQ(connector->sent, (std::vector<QString>{user + " phx_join", user + " in_use", list + " phx_join", user + " request"}));
}

TEST_F(ServerConnectionTest, twoMembersOfAListSeeEachOthersOpenToDoAndIdleness)
{
    const DevAuth::Session bo = blockOn(DevAuth::signIn(url(), "bo@example.org", QStringLiteral("Bo")));
    // Bo has a connector of his own, so Ann's recorder does not see his frames.
    auto boSocket = SocketTransport::create(url(), bo.token, bo.userID, std::make_shared<QtWebSocketConnector>(), clientClock);

    // Ann makes a list, invites Bo by address, Bo accepts.
    const QString listId = st::newId();
    blockOn(socket->request("POST", "/lists",
        JSONValue::object({{"id", listId}, {"revision", 0}, {"title", "Trip"}, {"position", "a1"}, {"is_inbox", false},
            {"membership_id", st::newId()}, {"sidebar_position", "a5"}})));
    const JSONValue invited = blockOn(socket->request("POST", "/list_memberships",
        JSONValue::object({{"id", st::newId()}, {"list_id", listId}, {"email", "bo@example.org"}, {"role", "editor"}})));
    // Bo accepts by sending the invitation back with its status changed.
    const JSONValue invitation = st::at(invited, "object");
    blockOn(boSocket->request("PUT", "/list_memberships/" + st::textAt(invitation, "id"),
        st::with(invitation, {{"status", "accepted"}})));
    const QString taskId = st::newId();
    blockOn(socket->request("POST", "/tasks", st::SyncTestClient::taskBody(taskId, listId, "Tickets")));

    // Not yet told anything: distinct from the empty list of people.
    const ListPresence::Person nobody {"nobody", std::nullopt, false};
    std::vector<ListPresence::Person> annSees {nobody};
    std::vector<ListPresence::Person> boSees {nobody};
    int annTold = 0;
    // The callbacks write to the local variables above by reference, so those must be declared
    // before the presences and outlive them.
    auto annPresence = ListPresence::create(socket, session.userID, [&](std::vector<ListPresence::Person> p) {
        annSees = p;
        annTold += 1;
    });
    auto boPresence = ListPresence::create(boSocket, bo.userID, [&](std::vector<ListPresence::Person> p) { boSees = p; });
    // Updates cross two sockets in their own time, so the state is polled until it fits. seen is a
    // reference, so each poll and the failure text read the current value.
    auto until = [](const std::vector<ListPresence::Person>& seen, const std::vector<ListPresence::Person>& wanted) {
        EXPECT_TRUE(st::spinUntil([&] { return seen == wanted; })) << describe(seen);
    };

    // Alone in the list: the server's people name only Ann, whose own entry
    // is dropped (the first call is the clearing one of opening a list).
    blockOn(annPresence->open(listId, taskId));
    // Waits for the count and not for an empty list: the clearing call already leaves the list
    // empty, so that would pass before the server had answered.
    EXPECT_TRUE(st::spinUntil([&] { return annTold >= 2; }));
    EXPECT_EQ(annSees, std::vector<ListPresence::Person>{}) << describe(annSees);

    blockOn(boPresence->open(listId, std::nullopt));
    blockOn(boPresence->setIdle(true));
    until(annSees, {{bo.userID, std::nullopt, true}});
    // Ann opened her to-do before Bo came, so this also shows that a newcomer is told of people
    // already there.
    until(boSees, {{session.userID, taskId, false}});

    // Ann closes the to-do; Bo comes back and then leaves the list.
    blockOn(annPresence->open(listId, std::nullopt));
    until(boSees, {{session.userID, std::nullopt, false}});
    blockOn(boPresence->setIdle(false));
    until(annSees, {{bo.userID, std::nullopt, false}});
    // No list at all means leaving: Bo disappears from Ann's view, and his own view is emptied as
    // well.
    blockOn(boPresence->open(std::nullopt, std::nullopt));
    until(annSees, {});
    EXPECT_TRUE(boSees.empty());
}

TEST_F(ServerConnectionTest, anUnknownTokenGetsASocketButNoJoin)
{
    // The user id is real and just the token is wrong, so the refusal must come from the token.
    auto stranger = SocketTransport::create(url(), "not-a-token", session.userID, connector, clientClock);
    try {
        blockOn(stranger->ensureConnected());
        ADD_FAILURE() << "joined with a bad token";
    } catch (const PhoenixClient::ClientError& e) {
        // The kind tells a refused join from a failed connection: the socket itself did open.
        EXPECT_EQ(e.kind(), PhoenixClient::ClientError::Kind::joinFailed);
        // Error text can end up on screen or in a log, so it must not carry the token.
        EXPECT_FALSE(e.message().contains("not-a-token"));
    }
}

} // namespace
} // namespace tf
