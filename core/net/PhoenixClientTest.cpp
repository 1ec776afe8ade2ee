/*
 * Runs PhoenixClient against a fake socket and a fake clock, so replies, timeouts and drops come
 * at moments the test picks. A test connects, starts calls as probes, then delivers server frames
 * or advances the clock and looks at what the probes, the sent frames, the drop count and the
 * message queue hold. References count up from "1" for each client, so a literal reference in a
 * delivered frame depends on the order of the calls before it. Nearly everything runs inline on
 * the test's thread; the large-frame test has to run the Qt event loop, because a worker thread
 * takes part.
 */
#include "core/net/PhoenixClient.h"

#include "core/net/JSONReading.h"
#include "testing/net/FakeWebSocket.h"
#include "platform/async/TaskProbe.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <map>

using namespace std::chrono_literals;

namespace tf {
namespace {

using Kind = PhoenixClient::ClientError::Kind;

JSONValue emptyObject()
{
    // JSONValue() means JSON null in these tests, so an empty payload has to be built from an
    // explicit empty Object.
    return JSONValue(JSONValue::Object{});
}

// Builds the five-element frame: join reference, reference, topic, event, payload. The join
// reference is left null even for the reply to a join, so the client has to match replies by the
// second element alone.
JSONValue replyFrame(const QString& ref, const QString& topic, const JSONValue& payload)
{
    return JSONValue::array({JSONValue(), ref, topic, "phx_reply", payload});
}

// The payload the client splits into Reply::status and Reply::response. A join looks at the status
// and yields only the response; a push hands back both.
JSONValue okReply(const JSONValue& response)
{
    return JSONValue::object({{"status", "ok"}, {"response", response}});
}

// Call it only on a probe whose call has failed. An error that is not a ClientError passes through
// the catch and fails the test. With no error at all the returned value is only a filler:
// comparing it with closed would succeed, but ADD_FAILURE has already failed the test.
template<typename T>
Kind errorKind(const std::shared_ptr<TaskProbe<T>>& probe)
{
    try {
        probe->rethrow();
    } catch (const PhoenixClient::ClientError& e) {
        return e.kind();
    }
    ADD_FAILURE() << "no client error";
    return Kind::closed;
}

class PhoenixClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        connector = std::make_shared<FakeWebSocketConnector>();
        // The times in the tests follow from these two values: a heartbeat goes out 25 s after
        // connecting, a call fails 15 s after its send, and so a silent server is dropped at 25 +
        // 15 = 40 s.
        client = PhoenixClient::create(QUrl("ws://127.0.0.1:4780/socket/websocket?vsn=2.0.0"), connector, clock, 25s, 15s);
        // The client holds one handler, so a test that calls onDrop() again replaces this one and
        // must count the drops itself if it needs them.
        client->onDrop([this] { drops += 1; });
    }

    FakeWebSocketConnection& connect()
    {
        // The fake connector answers without an event loop, so the probe is done as soon as it
        // returns. The rethrow turns a failed connect into a test failure before the socket is
        // used.
        auto connecting = probe(client->connect());
        EXPECT_TRUE(connecting->done());
        connecting->rethrow();
        return connector->last();
    }

    // The messages waiting, in their order.
    std::vector<PhoenixClient::Message> takeMessages()
    {
        std::vector<PhoenixClient::Message> got;
        // Checking the size first means next() has a message ready, so the probe finishes at once
        // and value() can be read.
        while (client->messages().size() > 0) {
            // The client comes in as a parameter and not as a capture: a coroutine's frame keeps
            // its parameters, while captures live in the lambda object, which here is a temporary.
            auto next = probe([](PhoenixClient& c) -> QCoro::Task<PhoenixClient::Message> {
                co_return *(co_await c.messages().next());
            }(*client));
            got.push_back(next->value());
        }
        return got;
    }

    // Answers every frame "ok" with an empty response, as a live server would.
    static void answerEverything(FakeWebSocketConnection& socket)
    {
        // The reply is delivered from inside the send, so a call is already done when its probe
        // returns. This also covers a reply that arrives before the caller has gone on from
        // sending. Reference and topic are echoed from the sent frame, which makes it answer
        // heartbeats too.
        socket.onSend = [](FakeWebSocketConnection& s, const QString& text) {
            const auto frame = *JSONValue::parse(text.toUtf8()).arrayValue();
            s.deliverFrame(replyFrame(*frame[1].stringValue(), *frame[2].stringValue(), okReply(emptyObject())));
        };
    }

    FakeClock clock; // declared first: outlives the client and its loops
    std::shared_ptr<FakeWebSocketConnector> connector;
    std::shared_ptr<PhoenixClient> client;
    int drops = 0;
};

TEST_F(PhoenixClientTest, referencesCountAcrossJoinPushHeartbeatAndReconnects)
{
    FakeWebSocketConnection& socket = connect();
    answerEverything(socket);

    // The join's own reference, "1", becomes the join reference of later frames on its topic, so
    // the push after it carries "1" and "2". Nothing joined list:l1, so the first element of its
    // frame is null.
    auto joined = probe(client->join("user:u1", emptyObject()));
    auto pushed = probe(client->push("user:u1", "request", JSONValue::object({{"path", "/x"}})));
    auto other = probe(client->push("list:l1", "open", emptyObject()));
    clock.advance(25s); // heartbeat
    ASSERT_TRUE(joined->done() && pushed->done() && other->done());

    const auto frames = socket.sentFrames();
    ASSERT_EQ(frames.size(), 4u);
    struct Expected {
        JSONValue joinRef;
        QString ref, topic, event;
    };
    const std::vector<Expected> expected = {
        {"1", "1", "user:u1", "phx_join"},
        {"1", "2", "user:u1", "request"},
        {JSONValue(), "3", "list:l1", "open"},
        {JSONValue(), "4", "phoenix", "heartbeat"},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& f = *frames[i].arrayValue();
        EXPECT_EQ(f.size(), 5u);
        EXPECT_EQ(f[0], expected[i].joinRef) << i;
        EXPECT_EQ(f[1], JSONValue(expected[i].ref)) << i;
        EXPECT_EQ(f[2], JSONValue(expected[i].topic)) << i;
        EXPECT_EQ(f[3], JSONValue(expected[i].event)) << i;
    }
    EXPECT_EQ(frames[3].arrayValue()->at(4), emptyObject());

    // Breaking the socket clears the join records but not the reference counter: the next push
    // goes out as "5" after the four frames above, with a null join reference although user:u1 was
    // joined before.
    socket.fail();
    EXPECT_EQ(drops, 1);
    FakeWebSocketConnection& second = connect();
    EXPECT_EQ(client->generation(), 2);
    auto again = probe(client->push("user:u1", "request", emptyObject()));
    const auto f = *second.sentFrames().at(0).arrayValue();
    EXPECT_EQ(f[1], JSONValue("5"));
    EXPECT_EQ(f[0], JSONValue()) << "joins are forgotten with the old socket";
}

TEST_F(PhoenixClientTest, refusedJoinThrowsJoinFailedWithTheResponseTextAndForgetsTheJoin)
{
    FakeWebSocketConnection& socket = connect();
    auto joined = probe(client->join("list:l1", emptyObject()));
    // "1" is the reference of the join above, the first call of this client.
    socket.deliverFrame(replyFrame("1", "list:l1",
        JSONValue::object({{"status", "error"}, {"response", JSONValue::object({{"reason", "unauthorized"}})}})));
    ASSERT_TRUE(joined->done());
    try {
        joined->rethrow();
        FAIL();
    } catch (const PhoenixClient::ClientError& e) {
        // Equality compares kind and text, so the response must be serialised in exactly this
        // compact form.
        EXPECT_EQ(e, PhoenixClient::ClientError(Kind::joinFailed, "{\"reason\":\"unauthorized\"}"));
    }
    // If the refused join had left its record behind, this push would carry "1" as its join
    // reference instead of null.
    auto pushed = probe(client->push("list:l1", "open", emptyObject()));
    EXPECT_EQ(socket.sentFrames().at(1).arrayValue()->at(0), JSONValue());
}

TEST_F(PhoenixClientTest, callsWithoutConnectionAndLeaveOfAnUnjoinedTopic)
{
    auto leave = probe(client->leave("list:never"));
    ASSERT_TRUE(leave->done());
    EXPECT_FALSE(leave->failed()) << "nothing to leave, so no connection needed";

    // The join takes reference "1" and records it before it finds that there is no connection.
    // That record is what the leave further down uses.
    auto join = probe(client->join("list:l1", emptyObject()));
    auto push = probe(client->push("list:l1", "open", emptyObject()));
    EXPECT_EQ(errorKind(join), Kind::notConnected);
    EXPECT_EQ(errorKind(push), Kind::notConnected);

    // The join record stays, so the leave now needs a connection.
    auto leaveJoined = probe(client->leave("list:l1"));
    EXPECT_EQ(errorKind(leaveJoined), Kind::notConnected);

    FakeWebSocketConnection& socket = connect();
    answerEverything(socket);
    // The calls made while offline sent nothing, so this leave is the first frame on the socket.
    auto leaveAfter = probe(client->leave("list:l1"));
    ASSERT_TRUE(leaveAfter->done());
    const auto f = *socket.sentFrames().at(0).arrayValue();
    EXPECT_EQ(f[0], JSONValue("1")) << "the leave carries the join's reference";
    EXPECT_EQ(f[3], JSONValue("phx_leave"));
    // The first leave removed the join record, so the second one sends nothing and the count stays
    // at 1.
    auto leaveTwice = probe(client->leave("list:l1"));
    EXPECT_EQ(socket.sent.size(), 1u);
}

TEST_F(PhoenixClientTest, replyPayloadsWithoutStatusOrResponse)
{
    struct Case {
        const char* payload;
        QString status;
        JSONValue response;
    };
    // A status that is missing or not a string becomes "error", but a response beside it is still
    // kept: {"status":7,"response":"x"} gives "error" with "x". A missing response becomes null,
    // and a payload that is no object gets both defaults.
    const std::vector<Case> cases = {
        {R"({"response":{"a":1}})", "error", JSONValue::object({{"a", 1}})},
        {R"({"status":"ok"})", "ok", JSONValue()},
        {R"({"status":7,"response":"x"})", "error", "x"},
        {R"("not an object")", "error", JSONValue()},
    };
    FakeWebSocketConnection& socket = connect();
    for (const Case& c : cases) {
        auto pushed = probe(client->push("user:u1", "request", emptyObject()));
        // Each case uses up a new reference, so it is read from the frame just sent.
        const QString ref = *socket.sentFrames().back().arrayValue()->at(1).stringValue();
        socket.deliverFrame(replyFrame(ref, "user:u1", JSONValue::parse(c.payload)));
        ASSERT_TRUE(pushed->done()) << c.payload;
        EXPECT_EQ(pushed->value().status, c.status) << c.payload;
        EXPECT_EQ(pushed->value().response, c.response) << c.payload;
    }
}

TEST_F(PhoenixClientTest, timedOutCallFailsAndItsLateReplyIsDropped)
{
    FakeWebSocketConnection& socket = connect();
    auto pushed = probe(client->push("user:u1", "request", emptyObject()));
    // Stops one millisecond short of the 15 s limit, so the next step checks the exact boundary.
    clock.advance(14999ms);
    EXPECT_FALSE(pushed->done());
    clock.advance(1ms);
    EXPECT_EQ(errorKind(pushed), Kind::timeout);

    // The waiter for "1" is gone by now. The late reply must be swallowed and not turn up among
    // the messages.
    socket.deliverFrame(replyFrame("1", "user:u1", okReply(emptyObject())));
    EXPECT_EQ(client->messages().size(), 0u);
    EXPECT_TRUE(client->isConnected()) << "a timed-out push does not drop the connection";
}

// Each call fails fifteen seconds after its own send, whatever the calls
// sent before it and around it do, and one answered is never failed.
TEST_F(PhoenixClientTest, eachCallTimesOutOnItsOwnWhateverTheCallsAroundIt)
{
    FakeWebSocketConnection& socket = connect();
    struct Step {
        std::chrono::milliseconds at;
        char call;
        bool answer; // else: send
    };
    // The answer to a, the oldest call, comes before its deadline of 15000, so the wait must move
    // on to b, sent at 5000 and due at 20000. d and e go out at the same instant and share the
    // deadline 36000; answering e must not save d.
    const std::vector<Step> steps{{0ms, 'a', false}, {5000ms, 'b', false}, {6000ms, 'c', false},
        {7000ms, 'a', true}, {10000ms, 'c', true}, {21000ms, 'd', false}, {21000ms, 'e', false},
        {22000ms, 'e', true}};
    // When each call that is never answered must fail.
    const std::map<char, std::chrono::milliseconds> failsAt{{'b', 20000ms}, {'d', 36000ms}};

    std::map<char, std::shared_ptr<TaskProbe<PhoenixClient::Reply>>> calls;
    std::map<char, QString> refs;
    std::map<char, std::chrono::milliseconds> failed;
    std::chrono::milliseconds now{0};
    // Goes forward one millisecond at a time so that the moment of a failure is recorded exactly,
    // and keeps only the first moment seen for a call.
    const auto until = [&](std::chrono::milliseconds to) {
        while (now < to) {
            clock.advance(1ms);
            now += 1ms;
            for (const auto& [call, probe] : calls) {
                if (probe->done() && !failed.contains(call) && errorKind(probe) == Kind::timeout)
                    failed[call] = now;
            }
        }
    };
    for (const Step& step : steps) {
        until(step.at);
        if (step.answer) {
            socket.deliverFrame(replyFrame(refs[step.call], "user:u1", okReply(emptyObject())));
            ASSERT_TRUE(calls[step.call]->done());
            // An answered call has no error, and errorKind() would report a test failure for it,
            // so it must leave the map before the clock moves again.
            calls.erase(step.call);
        } else {
            calls[step.call] = probe(client->push("user:u1", "request", emptyObject()));
            refs[step.call] = *socket.sentFrames().back().arrayValue()->at(1).stringValue();
        }
    }
    // Past the last deadline at 36000, but short of 40000, when the heartbeat sent at 25000 and
    // not answered here would drop the connection and fail the calls still waiting with closed.
    until(39000ms);
    EXPECT_EQ(failed, failsAt);
}

// Answered calls leave nothing behind: a long run of them keeps the
// heartbeat's one sleep and at most one for the replies still awaited.
TEST_F(PhoenixClientTest, aLongRunOfAnsweredCallsKeepsOneTimer)
{
    FakeWebSocketConnection& socket = connect();
    answerEverything(socket);
    // The run lasts 200 × 10 ms = 2 s, less than the 15 s timeout, so a client with one timer per
    // call would still have 200 of them sleeping at the end.
    for (int i = 0; i < 200; ++i) {
        auto pushed = probe(client->push("user:u1", "request", emptyObject()));
        ASSERT_TRUE(pushed->done());
        clock.advance(10ms);
    }
    EXPECT_LE(clock.sleeperCount(), 2u);
}

TEST_F(PhoenixClientTest, malformedFramesAreIgnoredAndOtherEventsGoToMessages)
{
    FakeWebSocketConnection& socket = connect();
    // The first six frames are dropped without harm to the connection: text that is not JSON, an
    // array of four elements, one of six, a topic that is not a string, an event that is null, and
    // an object in place of the array.
    socket.deliver("not json");
    socket.deliver(R"([null,"1","t","e"])");
    socket.deliver(R"([null,"1","t","e",{},6])");
    socket.deliver(R"([null,"1",5,"e",{}])");
    socket.deliver(R"([null,"1","t",null,{}])");
    socket.deliver(R"({"topic":"t"})");
    socket.deliver(R"([null,null,"list:l1","phx_error",{}])");
    // The reference is a number, so it can name no waiting call, and the frame is passed on as an
    // ordinary message despite its event.
    socket.deliver(R"([null,7,"user:u1","phx_reply",{"status":"ok"}])");
    socket.deliver(R"(["3",null,"user:u1","change",{"objects":[]}])");

    const std::vector<PhoenixClient::Message> got = takeMessages();
    const std::vector<PhoenixClient::Message> expected = {
        {"list:l1", "phx_error", emptyObject()},
        {"user:u1", "phx_reply", JSONValue::object({{"status", "ok"}})},
        {"user:u1", "change", JSONValue::object({{"objects", JSONValue::Array{}}})},
    };
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(client->isConnected());
}

// A client that keeps the messages of some topics only drops the others
// from their frame's head; a reply comes whatever its topic, and a head it
// cannot read plainly is read whole.
TEST_F(PhoenixClientTest, messagesOfUnwantedTopicsAreDroppedAndRepliesStillCome)
{
    client->keepMessagesOf([](const QString& topic) { return topic == "user:u1"; });
    FakeWebSocketConnection& socket = connect();
    struct Case {
        QString frame;
        bool kept;
    };
    // The escaped topic decodes to user:u1 and must be kept, so comparing the raw text is not
    // enough. The topic with the escaped quote is a longer, different one and must be dropped. An
    // escaped quote in the event or a numeric reference must not cost a wanted message.
    const std::vector<Case> cases = {
        {R"([null,null,"user:u1","change",{"n":1}])", true},
        {R"([null,null,"list:l1","presence",{"n":2}])", false},
        {R"(["1","2","list:l1","phx_error",{}])", false},
        {R"( [ null , null , "list:l1" , "change" , {} ] )", false},
        {R"([null,null,"user:\u0075\u0031","change",{"n":3}])", true},
        {R"([null,null,"user:u1\"","change",{}])", false},
        {R"([null,null,"user:u1","ch\"ange",{"n":4}])", true},
        {R"([null,7,"user:u1","change",{"n":5}])", true},
    };
    for (const Case& c : cases)
        socket.deliver(c.frame);
    // The expected messages come from a full parse of the same frames, so whatever the client does
    // with the head must agree with reading the frame whole.
    std::vector<PhoenixClient::Message> expected;
    for (const Case& c : cases) {
        if (c.kept) {
            const JSONValue::Array frame = *JSONValue::parse(c.frame.toUtf8()).arrayValue();
            expected.push_back({*frame[2].stringValue(), *frame[3].stringValue(), frame[4]});
        }
    }
    EXPECT_EQ(takeMessages(), expected);

    answerEverything(socket);
    // The filter refuses list:l1, yet the reply on that topic must still reach its push.
    auto pushed = probe(client->push("list:l1", "typing", emptyObject()));
    ASSERT_TRUE(pushed->done());
    EXPECT_EQ(pushed->value().status, "ok");
}

// A large frame is read on a worker thread; the frames after it wait for
// it, so the messages keep the socket's order, and a broken one is dropped.
TEST_F(PhoenixClientTest, largeFramesAreReadApartInTheirOrder)
{
    FakeWebSocketConnection& socket = connect();
    JSONValue::Array objects;
    for (int i = 0; i < 2000; ++i)
        objects.push_back(JSONValue::object({{"id", QStringLiteral("t-%1").arg(i)}, {"title", "Call the plumber"}}));
    const JSONValue big = JSONValue::object({{"objects", JSONValue(objects)}});
    const QString bigFrame =
        QString::fromUtf8(JSONValue(JSONValue::Array{JSONValue(), JSONValue(), "user:u1", "change", big}).serialize());
    // Without this check the test could pass on the inline path alone. The text is plain ASCII, so
    // its length in characters equals its size in bytes.
    ASSERT_GT(bigFrame.size(), JSONReading::apartBytes);
    socket.deliver(R"([null,null,"user:u1","change",{"n":1}])");
    socket.deliver(bigFrame);
    // Cutting the last two characters removes the closing "}]", which leaves invalid JSON, so only
    // three of the four frames become messages.
    socket.deliver(bigFrame.chopped(2));
    socket.deliver(R"([null,null,"user:u1","change",{"n":3}])");

    // The worker's result comes back through the event loop, which nothing else runs here. The
    // limit is in real time, as the fake clock has no part in it; when it runs out, the comparison
    // below fails instead of the test hanging.
    QElapsedTimer guard;
    guard.start();
    while (client->messages().size() < 3 && guard.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const std::vector<PhoenixClient::Message> got = takeMessages();
    const std::vector<PhoenixClient::Message> expected = {
        {"user:u1", "change", JSONValue::object({{"n", 1}})},
        {"user:u1", "change", big},
        {"user:u1", "change", JSONValue::object({{"n", 3}})},
    };
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(client->isConnected());
}

TEST_F(PhoenixClientTest, silentServerIsDroppedAfterHeartbeatIntervalPlusTimeout)
{
    FakeWebSocketConnection& socket = connect();
    bool closedBeforeHandler = false;
    // Takes the place of the fixture's handler, so it has to count the drops as well as note
    // whether the socket was already closed.
    client->onDrop([&] {
        drops += 1;
        closedBeforeHandler = socket.closed;
    });
    // The server answers everything but heartbeats.
    socket.onSend = [](FakeWebSocketConnection& s, const QString& text) {
        const auto frame = *JSONValue::parse(text.toUtf8()).arrayValue();
        if (frame[3] != JSONValue("heartbeat") && frame[3] != JSONValue("slow")) {
            s.deliverFrame(replyFrame(*frame[1].stringValue(), *frame[2].stringValue(), okReply(emptyObject())));
        }
    };
    clock.advance(10s);
    auto answered = probe(client->push("user:u1", "request", emptyObject()));
    ASSERT_TRUE(answered->done()) << "replies to other pushes do not delay the heartbeat";
    clock.advance(14s);
    // Sent at 24 s, so its own deadline is 39 s, one second before the heartbeat's at 40 s. That
    // keeps an ordinary timeout apart from the drop.
    auto waiting = probe(client->push("user:u1", "slow", emptyObject()));
    clock.advance(1s); // 25 s: the heartbeat goes out
    // The three frames are the answered request, the slow push and the heartbeat.
    ASSERT_EQ(socket.sent.size(), 3u);
    EXPECT_EQ(socket.sentFrames().back().arrayValue()->at(3), JSONValue("heartbeat"));

    clock.advance(14s); // 39 s; the slow push times out on its own at 39 s
    EXPECT_EQ(errorKind(waiting), Kind::timeout);
    EXPECT_EQ(drops, 0);
    // Its own deadline would be 54 s, so a failure at 40 s can only come from the drop, and the
    // kind is closed and not timeout.
    auto lastCall = probe(client->push("user:u1", "slow", emptyObject()));
    clock.advance(1s); // 40 s
    EXPECT_EQ(drops, 1);
    EXPECT_TRUE(closedBeforeHandler) << "the silent socket is closed before the drop is reported";
    EXPECT_FALSE(client->isConnected());
    EXPECT_EQ(errorKind(lastCall), Kind::closed);
    // Runs past 54 s and past further heartbeat intervals, so a timer or loop left from the lost
    // connection would show up as a second drop.
    clock.advance(60s);
    EXPECT_EQ(drops, 1) << "the drop handler runs once";
}

TEST_F(PhoenixClientTest, disconnectFailsWaitingCallsWithClosedAndDoesNotReportADrop)
{
    FakeWebSocketConnection& socket = connect();
    auto pushed = probe(client->push("user:u1", "request", emptyObject()));
    // disconnect() is no coroutine: the waiting call has failed and the socket is closed by the
    // time it returns. The owner asked for it, so the drop handler stays silent.
    client->disconnect();
    EXPECT_EQ(errorKind(pushed), Kind::closed);
    EXPECT_TRUE(socket.closed);
    EXPECT_EQ(drops, 0);
    EXPECT_FALSE(client->isConnected());
}

TEST_F(PhoenixClientTest, staleReadLoopOfAnEarlierSocketChangesNothing)
{
    FakeWebSocketConnection& first = connect();
    client->disconnect();
    FakeWebSocketConnection& second = connect();
    // Nothing was sent on the first socket, so this push has reference "1", the same as in the
    // stale reply below. Were the old socket still listened to, that reply would complete this
    // push.
    auto pushed = probe(client->push("user:u1", "request", emptyObject()));
    first.fail();
    first.deliver(R"([null,"1","user:u1","phx_reply",{"status":"ok"}])");
    EXPECT_TRUE(client->isConnected());
    EXPECT_FALSE(pushed->done());
    EXPECT_EQ(drops, 0);
    // The response "done" differs from the stale frame's, which had none, and so shows which
    // socket the answer came from.
    second.deliverFrame(replyFrame("1", "user:u1", okReply("done")));
    EXPECT_EQ(pushed->value().response, JSONValue("done"));
}

TEST_F(PhoenixClientTest, sendFailureFailsThatCallOnlyAndConnectorFailureIsThrown)
{
    connector->refuse = true;
    auto refused = probe(client->connect());
    ASSERT_TRUE(refused->done());
    // The connector's own error reaches the caller as it is, not wrapped in a ClientError.
    EXPECT_THROW(refused->rethrow(), WebSocketError);
    EXPECT_FALSE(client->isConnected());

    connector->refuse = false;
    FakeWebSocketConnection& socket = connect();
    // A send that fails ends its own call with the socket's error. It does not count as a broken
    // connection, so the client stays connected and reports no drop.
    socket.failSends = true;
    auto pushed = probe(client->push("user:u1", "request", emptyObject()));
    ASSERT_TRUE(pushed->done());
    EXPECT_THROW(pushed->rethrow(), WebSocketError);
    EXPECT_TRUE(client->isConnected());
    EXPECT_EQ(drops, 0);
}

TEST_F(PhoenixClientTest, droppedConnectionFailsEveryWaiterWithClosedBeforeTheHandlerRuns)
{
    FakeWebSocketConnection& socket = connect();
    auto a = probe(client->push("user:u1", "request", emptyObject()));
    auto b = probe(client->join("list:l1", emptyObject()));
    bool waitersDoneInHandler = false;
    // The handler runs within fail(), so the flag is settled before the next line. Both calls must
    // already be done at that point, so that a handler which reconnects finds no call of the old
    // socket still waiting.
    client->onDrop([&] { waitersDoneInHandler = a->done() && b->done(); });
    socket.fail();
    EXPECT_TRUE(waitersDoneInHandler);
    EXPECT_EQ(errorKind(a), Kind::closed);
    EXPECT_EQ(errorKind(b), Kind::closed);
}

// A walk left over from a session that ended keeps the client alive and
// reconnects it after the session's clock is gone: its heartbeat and reply
// timers must end instead of sleeping on that clock.
TEST(PhoenixClientLifetime, ReconnectsAndPushesAfterItsClockIsGoneTouchNoClock)
{
    auto connector = std::make_shared<FakeWebSocketConnector>();
    // Held by pointer, unlike the fixture's clock, which outlives the client: here the clock has
    // to be destroyed while the client lives on.
    auto clock = std::make_unique<FakeClock>();
    auto client = PhoenixClient::create(QUrl("ws://127.0.0.1:4780/socket/websocket?vsn=2.0.0"), connector, *clock, 25s, 15s);
    auto first = probe(client->connect());
    ASSERT_TRUE(first->done());
    // Ends the first connection while the clock still exists; the second connection is made wholly
    // without one.
    client->disconnect();
    clock.reset();

    auto again = probe(client->connect());
    ASSERT_TRUE(again->done());
    again->rethrow();
    FakeWebSocketConnection& socket = connector->last();
    auto pushed = probe(client->push("user:u1", "request", emptyObject()));
    // No timer can answer for the reply: it fails at once, and the socket stays.
    ASSERT_TRUE(pushed->done());
    EXPECT_EQ(errorKind(pushed), Kind::timeout);
    EXPECT_TRUE(client->isConnected());
    // The push did go out before it failed, and no heartbeat followed it.
    EXPECT_EQ(socket.sent.size(), 1u);
    client->disconnect();
}

} // namespace
} // namespace tf
