/*
 * Drives SocketTransport against a fake connector, a scripted channel server and a fake clock, so
 * a scripted reply arrives without real time passing. The fixture's script decides each reply; a
 * test that wants silence or another payload wraps it, and nullopt leaves a message unanswered.
 * Tasks run through a probe, which lets a test look at one that is still suspended. What was sent
 * is mostly checked as an ordered list of "topic event" strings, so the tests pin the order of
 * messages as well as their presence.
 */
#include "core/net/SocketTransport.h"

#include "core/net/ApiError.h"
#include "testing/net/FakeWebSocket.h"
#include "core/net/ServerSecurity.h"
#include "platform/async/TaskProbe.h"

#include <gtest/gtest.h>

#include <QUrlQuery>

using namespace std::chrono_literals;

namespace tf {
namespace {

JSONValue emptyObject()
{
    return JSONValue(JSONValue::Object{});
}

// "topic event" of every frame sent on a socket, heartbeats left out.
std::vector<QString> events(const FakeWebSocketConnection& socket)
{
    std::vector<QString> out;
    for (const JSONValue& frame : socket.sentFrames()) {
        // A frame is the array join ref, ref, topic, event, payload: index 2 is the topic, 3 the
        // event and, in later tests, 4 the payload.
        const auto& f = *frame.arrayValue();
        if (f[3] != JSONValue("heartbeat")) {
            out.push_back(*f[2].stringValue() + " " + *f[3].stringValue());
        }
    }
    return out;
}

class SocketTransportTest : public ::testing::Test {
protected:
    // Builds a new connector and transport on every call, so a table test can call it again to
    // start a case from nothing.
    void SetUp() override
    {
        connector = std::make_shared<FakeWebSocketConnector>();
        connector->onConnect = [this](FakeWebSocketConnection& socket) {
            // The lambda looks up the script member for each message instead of copying it, so a
            // test can replace the script while a socket is open.
            FakeChannelServer::install(socket, [this](const QString& topic, const QString& event, const JSONValue& payload) {
                return script(topic, event, payload);
            });
        };
        transport = SocketTransport::create(QUrl("http://127.0.0.1:4780"), "tok", "u1", connector, clock);
    }

    // For tasks that must finish without the clock moving or another frame arriving. A task
    // expected to wait or to throw goes through probe() directly.
    template<typename T>
    static typename TaskProbe<T>::Value run(QCoro::Task<T> task)
    {
        auto result = probe(std::move(task));
        EXPECT_TRUE(result->done());
        return result->value();
    }

    // Declared before the transport, and so destroyed after it, because the transport is created
    // with a reference to this clock.
    FakeClock clock;
    std::shared_ptr<FakeWebSocketConnector> connector;
    std::shared_ptr<SocketTransport> transport;
    // Read at the time of each reply, so changing it between two connections makes the second join
    // answer differently from the first.
    bool serverPush = false;
    FakeChannelServer::Script script = [this](const QString& topic, const QString& event, const JSONValue&) {
        // Only the user channel's join and push_device carry the push flag; every other event gets
        // a plain ok.
        if (topic == "user:u1" && event == "phx_join") {
            return std::optional<JSONValue>(FakeChannelServer::ok(JSONValue::object({{"push", serverPush}})));
        }
        if (event == "push_device") {
            return std::optional<JSONValue>(FakeChannelServer::ok(JSONValue::object({{"push", serverPush}})));
        }
        return std::optional<JSONValue>(FakeChannelServer::ok());
    };
};

TEST(SocketTransportAddressTest, socketAddressFromTheServerAddress)
{
    struct Case {
        QString base;
        QString expected;
    };
    // Scheme, host and port come from the base address, with the brackets of an IPv6 host kept,
    // while its own path, query and fragment are dropped.
    const std::vector<Case> cases = {
        {"https://tally.example:8443/base/path?x=1", "wss://tally.example:8443/socket/websocket?token=T&vsn=2.0.0"},
        {"http://127.0.0.1:4780", "ws://127.0.0.1:4780/socket/websocket?token=T&vsn=2.0.0"},
        {"http://[::1]:4780/x#frag", "ws://[::1]:4780/socket/websocket?token=T&vsn=2.0.0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SocketTransport::socketURL(QUrl(c.base), "T").toString(), c.expected) << c.base.toStdString();
    }
    // Holds characters that have a meaning in a query. An unescaped "&" would split the token and
    // give three query items instead of two, and a bare "+" might be read as a space.
    const QString odd = "a+b/c=d&e%f g";
    const QUrl url = SocketTransport::socketURL(QUrl("https://h"), odd);
    EXPECT_EQ(QUrlQuery(url).queryItemValue("token", QUrl::FullyDecoded), odd);
    EXPECT_EQ(QUrlQuery(url).queryItems().size(), 2);
}

TEST_F(SocketTransportTest, ensureConnectedConnectsAndJoinsOnce)
{
    // True means this call did the connecting; the second call finds the channel joined and gives
    // false without sending anything.
    EXPECT_TRUE(run(transport->ensureConnected()));
    EXPECT_FALSE(run(transport->ensureConnected()));
    ASSERT_EQ(connector->connections.size(), 1u);
    EXPECT_EQ(events(connector->last()), std::vector<QString>{"user:u1 phx_join"});
    // False, not nullopt: the join reply did carry the flag.
    EXPECT_EQ(transport->pushOn(), false);
    EXPECT_TRUE(transport->isConnected());
}

TEST_F(SocketTransportTest, requestRepliesMapToResultsOrApiErrors)
{
    struct Case {
        JSONValue reply;
        std::optional<JSONValue> result;
        std::int64_t status;
        JSONValue body;
    };
    const JSONValue body = JSONValue::object({{"error", "gone"}});
    // An error's status counts only when it is a number, cut to an integer (422.7 gives 422); a
    // missing one or the string "404" gives 500. The body is the payload's "body" when that key is
    // there, even if null, and otherwise the whole payload. The status of 0 in the ok rows is not
    // looked at.
    const std::vector<Case> cases = {
        {FakeChannelServer::ok(JSONValue()), JSONValue(), 0, {}},
        {FakeChannelServer::ok(JSONValue::object({{"a", 1}})), JSONValue::object({{"a", 1}}), 0, {}},
        {FakeChannelServer::error(JSONValue::object({{"status", 404}, {"body", body}})), std::nullopt, 404, body},
        {FakeChannelServer::error(JSONValue::object({{"status", 422.7}, {"body", JSONValue()}})), std::nullopt, 422, JSONValue()},
        {FakeChannelServer::error(JSONValue::object({{"body", body}})), std::nullopt, 500, body},
        {FakeChannelServer::error(JSONValue::object({{"status", 409}})), std::nullopt, 409, JSONValue::object({{"status", 409}})},
        {FakeChannelServer::error(JSONValue::object({{"status", "404"}, {"reason", "x"}})), std::nullopt, 500,
            JSONValue::object({{"status", "404"}, {"reason", "x"}})},
        {FakeChannelServer::error("unauthorized"), std::nullopt, 500, "unauthorized"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // A copy is needed: a wrapper that called script itself would call itself without end.
        auto base = script;
        script = [&](const QString& topic, const QString& event, const JSONValue& payload) {
            return event == "request" ? std::optional<JSONValue>(c.reply) : base(topic, event, payload);
        };
        auto result = probe(transport->request("GET", "/lists", JSONValue::object({{"since", 3}})));
        // Put back before the assertions, since the wrapper refers to base and c, which end with
        // this pass of the loop.
        script = base;
        ASSERT_TRUE(result->done()) << i;
        if (c.result) {
            EXPECT_EQ(result->value(), *c.result) << i;
            continue;
        }
        try {
            result->rethrow();
            ADD_FAILURE() << i;
        } catch (const ApiError& e) {
            EXPECT_EQ(e.status(), c.status) << i;
            EXPECT_EQ(e.body(), c.body) << i;
        }
    }
    // Frame 0 is the user channel's join and frame 1 the first request, as all the cases share one
    // connection. The request body travels under "params".
    const auto sent = connector->last().sentFrames().at(1);
    EXPECT_EQ(sent.arrayValue()->at(4), JSONValue::object({{"method", "GET"}, {"path", "/lists"},
                                            {"params", JSONValue::object({{"since", 3}})}}));
}

TEST_F(SocketTransportTest, reconnectRestoresEverythingInOrderBeforeTheRequest)
{
    int pushOnCalls = 0;
    // Nothing is connected yet, so this is only remembered; the first join() below opens the
    // socket.
    run(transport->setInUse(InUse::present));
    run(transport->join("list:b"));
    // Joined after "list:b" and twice, to show that rejoining follows the order of the topic map
    // and sends one join per topic whatever its count.
    run(transport->join("list:a"));
    run(transport->join("list:a"));
    serverPush = true;
    EXPECT_TRUE(run(transport->registerPush(PushDevice{"ab", "macos", "sandbox", "com.tally"})));
    serverPush = false;
    // The callback does not run here although registering just returned true: the flag comes from
    // the join, and that join said false.
    transport->onPushOn([&] { pushOnCalls += 1; });
    EXPECT_EQ(pushOnCalls, 0);

    transport->disconnect();
    EXPECT_FALSE(transport->isConnected());
    serverPush = true;
    // No explicit connect: the request itself reconnects and goes out last, after the in-use
    // state, the push device and both topics are restored.
    run(transport->request("PUT", "/tasks/t1", emptyObject()));

    ASSERT_EQ(connector->connections.size(), 2u);
    const std::vector<QString> expected = {"user:u1 phx_join", "user:u1 in_use", "user:u1 push_device",
        "list:a phx_join", "list:b phx_join", "user:u1 request"};
    EXPECT_EQ(events(connector->last()), expected);
    EXPECT_EQ(connector->last().sentFrames().at(1).arrayValue()->at(4), JSONValue::object({{"state", "present"}}));
    EXPECT_EQ(pushOnCalls, 1);
    // Restoring the topics leaves their counts alone, so "list:a" still needs two leaves.
    EXPECT_EQ(transport->topics(), (std::map<QString, int>{{"list:a", 2}, {"list:b", 1}}));

    transport->disconnect();
    run(transport->ensureConnected());
    EXPECT_EQ(pushOnCalls, 1) << "the callback runs once";
}

TEST_F(SocketTransportTest, failedRequestMakesTheNextCallJoinAfresh)
{
    auto base = script;
    script = [&](const QString& topic, const QString& event, const JSONValue& payload) {
        // The join is still answered but the request is not, so the request can only end by its
        // timeout.
        return event == "request" ? std::nullopt : base(topic, event, payload);
    };
    auto silent = probe(transport->request("GET", "/lists", emptyObject()));
    // Equal to replyTimeout, the shortest advance that ends the wait.
    clock.advance(15s);
    ASSERT_TRUE(silent->done());
    EXPECT_THROW(silent->rethrow(), PhoenixClient::ClientError);
    // The socket is still open at this point. Only the joined state is lost, which is why the next
    // request sends a second phx_join on the same connection.
    EXPECT_FALSE(transport->isConnected());

    script = base;
    run(transport->request("GET", "/lists", emptyObject()));
    EXPECT_EQ(connector->connections.size(), 1u) << "same socket, joined again";
    EXPECT_EQ(events(connector->last()),
        (std::vector<QString>{"user:u1 phx_join", "user:u1 request", "user:u1 phx_join", "user:u1 request"}));
}

TEST_F(SocketTransportTest, onlyAJoinedConnectionThatBreaksIsADrop)
{
    struct Case {
        const char* name;
        bool answerJoin;
        bool requestWaiting;
        bool disconnectFirst;
        int drops;
    };
    // The columns after the name are answerJoin, requestWaiting, disconnectFirst and the number of
    // drops expected.
    const std::vector<Case> cases = {
        {"joined, then the server went away", true, false, false, 1},
        {"a request was waiting on the joined socket", true, true, false, 1},
        {"the join was never answered: a failed connect", false, false, false, 0},
        {"closed by this side", true, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case its own transport, so neither a drop handler nor a joined state carries
        // over from the case before.
        SetUp();
        const auto base = script;
        script = [&](const QString& topic, const QString& event, const JSONValue& payload) {
            // Requests are never answered here, so one that was started is still waiting when the
            // socket breaks.
            if (event == "request" || (event == "phx_join" && !c.answerJoin)) {
                return std::optional<JSONValue>();
            }
            return base(topic, event, payload);
        };
        int drops = 0;
        transport->onDrop([&drops] { ++drops; });
        auto connecting = probe(transport->ensureConnected());
        std::shared_ptr<TaskProbe<JSONValue>> waiting;
        if (c.requestWaiting) {
            waiting = probe(transport->request("GET", "/lists", emptyObject()));
        }
        if (c.disconnectFirst) {
            transport->disconnect();
        }
        // The break comes after disconnect() in the last case, and must not be reported, because
        // this side had already let the socket go.
        connector->last().fail();
        EXPECT_TRUE(connecting->done());
        EXPECT_EQ(drops, c.drops);
        if (!c.answerJoin) {
            // A connect that fails before its join reaches its caller as an exception, so
            // reporting a drop too would announce one failure twice.
            EXPECT_THROW(connecting->rethrow(), PhoenixClient::ClientError) << "the connecting call fails instead";
        }
        if (waiting) {
            ASSERT_TRUE(waiting->done());
            EXPECT_THROW(waiting->rethrow(), PhoenixClient::ClientError);
        }
        EXPECT_FALSE(transport->isConnected());
        // The wrapper refers to base and c of this pass, so it must not stay installed for the
        // next one.
        script = base;
    }
}

TEST_F(SocketTransportTest, joinsAreCountedAndTheLastLeaveLeaves)
{
    run(transport->join("list:l1"));
    run(transport->join("list:l1"));
    // Brings the count from 2 to 1, so no phx_leave is sent; the next leave reaches zero, sends it
    // and erases the topic.
    run(transport->leave("list:l1"));
    EXPECT_EQ(transport->topics().at("list:l1"), 1);
    run(transport->leave("list:l1"));
    EXPECT_TRUE(transport->topics().empty());
    // Leaving a topic that was never joined sends nothing and does not create an entry with a
    // negative count.
    run(transport->leave("list:never"));
    EXPECT_EQ(events(connector->last()),
        (std::vector<QString>{"user:u1 phx_join", "list:l1 phx_join", "list:l1 phx_join", "list:l1 phx_leave"}));
}

TEST_F(SocketTransportTest, inUseIsSentOnlyWhenNewAndAwayNeverAtAJoin)
{
    run(transport->setInUse(InUse::away)); // not joined: nothing now
    run(transport->ensureConnected());
    run(transport->setInUse(InUse::away)); // unchanged
    run(transport->setInUse(InUse::active));
    run(transport->setInUse(InUse::active));
    // Four calls give one in_use message: away is skipped at the join and when repeated, the first
    // active is sent, and the second is a repeat.
    EXPECT_EQ(events(connector->last()), (std::vector<QString>{"user:u1 phx_join", "user:u1 in_use"}));
}

TEST_F(SocketTransportTest, pushRegistrationAndPushFlag)
{
    serverPush = true;
    int calls = 0;
    run(transport->ensureConnected());
    transport->onPushOn([&] { calls += 1; });
    EXPECT_EQ(calls, 1) << "push already on: at once";

    auto base = script;
    script = [&](const QString& topic, const QString& event, const JSONValue& payload) {
        // An ok reply without the push flag means the server did not take the device, so the
        // result is false and the device is not kept for later connections.
        return event == "push_device" ? std::optional<JSONValue>(FakeChannelServer::ok()) : base(topic, event, payload);
    };
    EXPECT_FALSE(run(transport->registerPush(PushDevice{"ab", "macos", "sandbox", "b"})));
    EXPECT_FALSE(transport->pushRegistered());
    script = base;
    EXPECT_TRUE(run(transport->registerPush(PushDevice{"ab", "macos", "sandbox", "b"})));
    EXPECT_TRUE(transport->pushRegistered());
    run(transport->removePush());
    EXPECT_FALSE(transport->pushRegistered());
    EXPECT_EQ(events(connector->last()).back(), "user:u1 push_device_remove");

    // With the socket closed and the next connect refused, registering gives false instead of
    // throwing.
    connector->refuse = true;
    transport->disconnect();
    EXPECT_FALSE(run(transport->registerPush(PushDevice{"ab", "macos", "sandbox", "b"})));
}

// Takes the subscription by reference, so it must outlive the task. If the subscription ends
// first, the result is shorter than count.
QCoro::Task<std::vector<QString>> collect(SocketTransport::Subscription& subscription, int count)
{
    std::vector<QString> got;
    while (static_cast<int>(got.size()) < count) {
        auto message = co_await subscription.next();
        if (!message) {
            break;
        }
        got.push_back(message->event);
    }
    co_return got;
}

TEST_F(SocketTransportTest, subscribersOfATopicEachGetItsMessages)
{
    auto first = transport->subscribe("user:u1");
    auto second = transport->subscribe("user:u1");
    auto other = transport->subscribe("list:l1");
    run(transport->ensureConnected());
    FakeWebSocketConnection& socket = connector->last();
    socket.deliver(R"(["1",null,"user:u1","change",{}])");
    socket.deliver(R"(["1",null,"nobody:x","change",{}])");
    // Both collectors start after the messages were delivered, which shows that each subscription
    // queues its own copy until someone reads. The message for "nobody:x" has no subscriber and
    // reaches neither.
    auto firstGot = probe(collect(*first, 1));
    auto secondGot = probe(collect(*second, 2));
    EXPECT_EQ(firstGot->value(), std::vector<QString>{"change"});

    // Ends one subscription only; the second, still one message short, must go on receiving.
    first.reset();
    socket.deliver(R"(["1",null,"user:u1","later",{}])");
    EXPECT_EQ(secondGot->value(), (std::vector<QString>{"change", "later"}));
    auto otherGot = probe(collect(*other, 1));
    EXPECT_FALSE(otherGot->done());
    // Drops the test's only owning pointer while a reader waits. The queue then ends, and the
    // reader finishes instead of hanging.
    transport.reset();
    EXPECT_TRUE(otherGot->done()) << "subscriptions end with the transport";
}

TEST_F(SocketTransportTest, concurrentConnectsShareOneSocketAndOneJoin)
{
    std::optional<QString> heldJoinRef;
    auto base = script;
    script = [&](const QString& topic, const QString& event, const JSONValue& payload) -> std::optional<JSONValue> {
        // Leaves the first join unanswered, so that the second call arrives while the first is
        // still connecting. Later joins would be answered as usual.
        if (event == "phx_join" && !heldJoinRef) {
            heldJoinRef = "1";
            return std::nullopt;
        }
        return base(topic, event, payload);
    };
    auto first = probe(transport->ensureConnected());
    auto second = probe(transport->request("GET", "/lists", emptyObject()));
    EXPECT_FALSE(first->done());
    EXPECT_FALSE(second->done());
    // Answers the held join by hand. The ref must match that of the join frame, the first one
    // sent, for the client to accept it as the reply.
    connector->last().deliverFrame(
        JSONValue::array({"1", "1", "user:u1", "phx_reply", FakeChannelServer::ok(emptyObject())}));
    EXPECT_TRUE(first->value());
    ASSERT_TRUE(second->done());
    second->rethrow();
    EXPECT_EQ(connector->connections.size(), 1u);
    EXPECT_EQ(events(connector->last()), (std::vector<QString>{"user:u1 phx_join", "user:u1 request"}));
}

// A held topic is rejoined as part of the reconnect, so a join() that caused or waited for that
// reconnect must not send a second phx_join.
TEST_F(SocketTransportTest, joinOfAHeldTopicAfterAReconnectOnlyCountsIt)
{
    run(transport->join("list:a"));
    transport->disconnect();
    run(transport->join("list:a"));
    EXPECT_EQ(events(connector->last()), (std::vector<QString>{"user:u1 phx_join", "list:a phx_join"}));
    EXPECT_EQ(transport->topics().at("list:a"), 2);

    // The same when the join waits for a reconnect that another call started.
    transport->disconnect();
    bool holdUserJoin = true;
    auto base = script;
    script = [&](const QString& topic, const QString& event, const JSONValue& payload) -> std::optional<JSONValue> {
        if (holdUserJoin && topic == "user:u1" && event == "phx_join") {
            holdUserJoin = false;
            return std::nullopt;
        }
        return base(topic, event, payload);
    };
    auto connecting = probe(transport->ensureConnected());
    auto joining = probe(transport->join("list:a"));
    EXPECT_FALSE(joining->done());
    // Read from the join frame itself, so the test does not depend on how refs are numbered across
    // connections.
    const JSONValue ref = connector->last().sentFrames().back().arrayValue()->at(1);
    connector->last().deliverFrame(JSONValue::array({ref, ref, "user:u1", "phx_reply", FakeChannelServer::ok()}));
    EXPECT_TRUE(connecting->value());
    ASSERT_TRUE(joining->done());
    joining->rethrow();
    EXPECT_EQ(events(connector->last()), (std::vector<QString>{"user:u1 phx_join", "list:a phx_join"}));
    // One count for each of the three join() calls; neither reconnect added to it.
    EXPECT_EQ(transport->topics().at("list:a"), 3);
}

TEST(SocketTransportSecurityTest, clearTextSocketToAnotherMachineIsRefusedBeforeConnecting)
{
    FakeClock clock;
    auto connector = std::make_shared<FakeWebSocketConnector>();
    auto transport = SocketTransport::create(QUrl("http://tally.example"), "tok", "u1", connector, clock);
    auto result = probe(transport->ensureConnected());
    ASSERT_TRUE(result->done());
    EXPECT_THROW(result->rethrow(), InsecureServerError);
    // No address ever reached the connector, so the check ran before any attempt to connect. The
    // loopback address of the other tests is accepted over plain http.
    EXPECT_TRUE(connector->urls.empty());
}

} // namespace
} // namespace tf
