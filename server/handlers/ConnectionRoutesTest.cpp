/*
 * Checks what an agent's connection token may do, and that it loses its rights as soon as the
 * connection is narrowed, disconnected or signed out, or its owner's account is deleted. Shared
 * sets up the usual scene: Ann, her agent with a token, and a list they both reach. Requests go
 * over HTTP and, where it matters, over a socket as well, because an open socket must not keep
 * rights that the token has lost.
 */
#include "testing/server/AgentFixture.h"

#include <gtest/gtest.h>

namespace tf::server {
namespace {

using namespace testing;

// Sends an API request through the socket, on the user's own channel, which the socket must have
// joined first.
JSONValue socketRequest(TestSocket& socket, const QString& userId, const QString& method, const QString& path,
    const JSONValue& params)
{
    return socket.call(QStringLiteral("user:") + userId, QStringLiteral("request"),
        JSONValue::object({{"method", method}, {"path", path}, {"params", params}}));
}

// Reduces a socket reply to an HTTP-style status so both transports can be compared. An error
// reply without a status gives 0, which matches no expected value.
int socketStatus(const JSONValue& reply)
{
    if (textAt(reply, "status") == QLatin1String("ok"))
        return 200;
    return static_cast<int>(at(at(reply, "response"), "status").intValue().value_or(0));
}

// Keeps the server's order; the tests below rely on the newest event coming first.
QStringList eventKinds(SyncTestClient& who)
{
    QStringList out;
    for (const JSONValue& e : items(who.get(QStringLiteral("/security_events")).body, "events"))
        out << textAt(e, "kind");
    return out;
}

// Members are built in the order they are declared: the server first, then Ann, who signs in to
// it, then the agent made through her. Reordering them would use one before it exists.
struct Shared {
    Harness h;
    SyncTestClient ann{h, QStringLiteral("ann@example.org")};
    MadeAgent agent = makeAgent(h, ann, JSONValue::object({{"name", "Scout"}}));
    QString listId = newId();

    Shared()
    {
        EXPECT_EQ(ann.createList(listId, QStringLiteral("Errands")).status, 200);
        addAgentToList(ann, agent.id, listId);
    }

    // Takes the first connection listed, which is unambiguous here because Ann has just the
    // agent's. Gives an empty string when there is none.
    QString connectionId()
    {
        const JSONValue::Array listed = items(ann.get(QStringLiteral("/connections")).body, "connections");
        return listed.empty() ? QString() : textAt(listed.front(), "id");
    }
};

TEST(ConnectionTokens, AnAgentTokenActsAsTheAgent)
{
    Shared s;
    SyncTestClient& agent = *s.agent.client;
    const JSONValue task = object(agent.createTask(newId(), s.listId, QStringLiteral("Draft the plan")));
    // The author is the agent, not Ann, and created_via names the connection the request came
    // through.
    EXPECT_EQ(textAt(task, "created_by_id"), s.agent.id);
    const QString connection = s.connectionId();
    EXPECT_EQ(textAt(task, "created_via"), QStringLiteral("oauth:") + connection);
    EXPECT_EQ(textAt(at(agent.get(QStringLiteral("/user")).body, "object"), "id"), s.agent.id);

    TestSocket socket(TestSocket::url(s.h.base(), agent.token));
    EXPECT_EQ(textAt(socket.join(QStringLiteral("user:") + s.agent.id), "status"), QStringLiteral("ok"));
    // Acting for Ann's agent doesn't open Ann's own channel to the token.
    EXPECT_EQ(textAt(socket.join(QStringLiteral("user:") + s.ann.userId), "status"), QStringLiteral("error"));

    const JSONValue::Array listed = items(s.ann.get(QStringLiteral("/connections")).body, "connections");
    // Stops the test before front() is called on an empty list.
    ASSERT_EQ(listed.size(), 1u);
    const JSONValue& c = listed.front();
    EXPECT_EQ(textAt(c, "mode"), QStringLiteral("agent"));
    EXPECT_EQ(textAt(c, "actor"), QStringLiteral("Scout"));
    EXPECT_EQ(textAt(c, "actor_id"), s.agent.id);
    EXPECT_EQ(at(c, "scopes"), JSONValue::array({"tf:read", "tf:write", "tf:share"}));
    EXPECT_FALSE(textAt(c, "created_at").isEmpty());
    const QString url = textAt(s.ann.get(QStringLiteral("/connections")).body, "url");
    EXPECT_TRUE(url.startsWith(s.h.base() + QStringLiteral("/mcp/")));
    EXPECT_EQ(textAt(s.ann.get(QStringLiteral("/connections")).body, "url"), url); // the same each time
}

TEST(ConnectionTokens, ARemovedScopeHoldsFromTheNextRequest)
{
    Shared s;
    SyncTestClient& agent = *s.agent.client;
    // Opened before the scope is removed, so that its forced closing can be seen. Ann's socket
    // below is there to receive the account message.
    TestSocket socket(TestSocket::url(s.h.base(), agent.token));
    socket.join(QStringLiteral("user:") + s.agent.id);
    TestSocket owner(TestSocket::url(s.h.base(), s.ann.token));
    owner.join(QStringLiteral("user:") + s.ann.userId);
    const QString connection = s.connectionId();

    EXPECT_EQ(s.ann.put(QStringLiteral("/connections/") + connection, JSONValue::object({{"remove", "tf:write"}})).status, 200);
    // The close arrives some time after the PUT has been answered, so the test waits for it.
    EXPECT_TRUE(spinUntil([&] { return socket.closed; }));
    // 1008 is the WebSocket close code for a policy violation.
    EXPECT_EQ(socket.closeCode, 1008);
    const auto accountMessage = owner.waitForPush(QStringLiteral("user:") + s.ann.userId, QStringLiteral("change"));
    ASSERT_TRUE(accountMessage);
    // The message carries no records; it only signals that something in the account changed.
    EXPECT_EQ(*accountMessage, JSONValue::object({{"objects", JSONValue::Array{}}}));

    // Narrowing leaves the token valid, so the agent can connect again, now with the remaining
    // scopes.
    TestSocket again(TestSocket::url(s.h.base(), agent.token));
    again.join(QStringLiteral("user:") + s.agent.id);
    const JSONValue body = SyncTestClient::taskBody(newId(), s.listId, QStringLiteral("Nope"));
    struct Case {
        const char* name;
        QString method;
        QString path;
        JSONValue body;
        int status;
    };
    // The connection still holds tf:read and tf:share, so the 403s come from the missing write
    // scope alone. The removal names a device that doesn't exist and still gets 403 rather than
    // 404, so the scope is checked before the lookup.
    const Case cases[] = {
        {"a create", "POST", "/tasks", body, 403},
        {"a new list", "POST", "/lists", body, 403},
        {"a settings batch", "PUT", "/settings", JSONValue::object({{"settings", JSONValue::Array{}}}), 403},
        {"a calendar address", "POST", "/calendar_feed", JSONValue::Object{}, 403},
        {"a removal", "DELETE", "/devices/" + newId(), JSONValue::object({{"revision", 0}}), 403},
        {"a read", "GET", "/list_memberships", JSONValue::Object{}, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(agent.send(c.method, c.path, c.body).status, c.status);
        // The same request over the new socket must give the same status as over HTTP.
        EXPECT_EQ(socketStatus(socketRequest(again, s.agent.id, c.method, c.path, c.body)), c.status);
    }
    const JSONValue listed = items(s.ann.get(QStringLiteral("/connections")).body, "connections").front();
    EXPECT_EQ(at(listed, "scopes"), JSONValue::array({"tf:read", "tf:share"}));

    // Disconnecting stops the token and closes its sockets.
    EXPECT_EQ(s.ann.del(QStringLiteral("/connections/") + connection, 0).status, 200);
    EXPECT_TRUE(spinUntil([&] { return again.closed; }));
    EXPECT_EQ(agent.get(QStringLiteral("/user")).status, 401);
    EXPECT_TRUE(items(s.ann.get(QStringLiteral("/connections")).body, "connections").empty());
    // Newest first: the disconnect, the scope removal, then the original connection. Both kinds of
    // removal are recorded as "connection_removed".
    EXPECT_EQ(eventKinds(s.ann).mid(0, 3), (QStringList{"connection_removed", "connection_removed", "connection_added"}));
}

TEST(ConnectionTokens, DeletingTheOwnersAccountStopsItsAgentsTokens)
{
    // Development mode hands out the mailed deletion code.
    Harness h([](ServerOptions& o) { o.dev = true; });
    SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    MadeAgent made = makeAgent(h, ann, JSONValue::object({{"name", "Scout"}}));
    const QString listId = newId();
    ASSERT_EQ(ann.createList(listId, QStringLiteral("Errands")).status, 200);
    addAgentToList(ann, made.id, listId);
    SyncTestClient& agent = *made.client;
    // Shows that the token works beforehand, so the 401s after the deletion can only come from the
    // deletion.
    ASSERT_EQ(agent.get(QStringLiteral("/user")).status, 200);
    TestSocket socket(TestSocket::url(h.base(), agent.token));
    ASSERT_EQ(textAt(socket.join(QStringLiteral("user:") + made.id), "status"), QStringLiteral("ok"));

    const QString annPath = QStringLiteral("/users/") + ann.userId;
    const HttpResult code = ann.post(annPath + QStringLiteral("/deletion_code"), JSONValue::Object{});
    const HttpResult deleted =
        ann.send(QStringLiteral("DELETE"), annPath, JSONValue::object({{"code", textAt(code.body, "dev_code")}}));
    ASSERT_EQ(deleted.status, 200) << deleted.body.serialize().toStdString();

    EXPECT_TRUE(spinUntil([&] { return socket.closed; }));
    EXPECT_EQ(agent.get(QStringLiteral("/user")).status, 401);
    // The answer is 401, not 403 or 404: the token itself is refused before the list or its rights
    // matter.
    EXPECT_EQ(agent.createTask(newId(), listId, QStringLiteral("After the owner left")).status, 401);
    TestSocket later(TestSocket::url(h.base(), agent.token));
    EXPECT_NE(textAt(later.join(QStringLiteral("user:") + made.id), "status"), QStringLiteral("ok"));
}

TEST(ConnectionTokens, RefusalsAndSigningOut)
{
    Shared s;
    SyncTestClient bo(s.h, QStringLiteral("bo@example.org"));
    const QString connection = s.connectionId();
    struct Case {
        const char* name;
        SyncTestClient* who;
        QString method;
        JSONValue body;
        int status;
    };
    // Bo gets 404 rather than 403, so he can't tell that the connection exists. Ann owns it, so
    // her requests get as far as the scope check and fail with 422.
    const Case cases[] = {
        {"someone else's connection", &bo, "PUT", JSONValue::object({{"remove", "tf:write"}}), 404},
        {"someone else disconnects it", &bo, "DELETE", JSONValue::Object{}, 404},
        {"reading can't be removed", &s.ann, "PUT", JSONValue::object({{"remove", "tf:read"}}), 422},
        {"no scope named", &s.ann, "PUT", JSONValue::Object{}, 422},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.who->send(c.method, QStringLiteral("/connections/") + connection, c.body).status, c.status);
    }
    EXPECT_EQ(s.ann.send(QStringLiteral("PUT"), QStringLiteral("/connections/") + newId(),
                  JSONValue::object({{"remove", "tf:write"}}))
                  .status,
        404);
    // Ann's connection doesn't show up in Bo's list either.
    EXPECT_TRUE(items(bo.get(QStringLiteral("/connections")).body, "connections").empty());

    // Signing out with the connection's own token revokes it.
    EXPECT_EQ(s.h.request(QStringLiteral("DELETE"), QStringLiteral("/api/session"), {}, s.agent.client->token).status, 200);
    EXPECT_EQ(s.agent.client->get(QStringLiteral("/user")).status, 401);
    // The event lands on Ann's account because she owns the connection, although the agent's token
    // made the request.
    EXPECT_EQ(eventKinds(s.ann).front(), QStringLiteral("connection_removed"));
    EXPECT_EQ(s.ann.get(QStringLiteral("/user")).status, 200);
}

} // namespace
} // namespace tf::server
