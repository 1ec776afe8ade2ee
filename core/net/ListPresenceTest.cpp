/*
 * Runs ListPresence over a real SocketTransport with a fake connector, channel server and clock.
 * Frames on list channels and handler calls land in one log, so the tests can compare their order
 * as well as their content. Time moves only through clock.advance(), which makes the retry waits
 * exact to the millisecond.
 */
#include "core/net/ListPresence.h"

#include "testing/net/FakeWebSocket.h"
#include "platform/async/TaskProbe.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using Person = ListPresence::Person;

// Each test gets a fresh transport and presence; nothing connects until a list is opened. A test
// that needs another server replaces onConnect before that.
class ListPresenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        connector = std::make_shared<FakeWebSocketConnector>();
        connector->onConnect = [this](FakeWebSocketConnection& socket) { serve(socket, {}); };
        transport = SocketTransport::create(QUrl("http://127.0.0.1:4780"), "tok", "me", connector, clock);
        presence = ListPresence::create(
            transport, "me",
            [this](std::vector<Person> people) {
                changes.push_back(std::move(people));
                log.push_back("onChange");
            },
            clock);
    }

    // A channel server that also logs each list-channel frame as it is
    // sent, as "topic event payload".
    void serve(FakeWebSocketConnection& socket, FakeChannelServer::Script script)
    {
        FakeChannelServer::install(socket, std::move(script));
        // Wraps the fake server's own handler: the frame is logged first and then answered, so a
        // frame stands in the log before whatever its reply sets off.
        socket.onSend = [this, answer = socket.onSend](FakeWebSocketConnection& s, const QString& text) {
            const auto frame = JSONValue::parse(text.toUtf8());
            // A frame is an array with the topic at index 2, the event at 3 and the payload at 4.
            const auto& f = *frame.arrayValue();
            const QString topic = *f[2].stringValue();
            if (topic.startsWith("list:")) {
                log.push_back(topic + " " + *f[3].stringValue() + " " + f[4].description());
            }
            answer(s, text);
        };
    }

    void open(std::optional<QString> list, std::optional<QString> task)
    {
        // The fake server answers at once, so the call must be finished on return. A test that
        // holds a reply back has to probe by itself.
        auto done = probe(presence->open(std::move(list), std::move(task)));
        ASSERT_TRUE(done->done());
    }
    void setIdle(bool idle)
    {
        auto done = probe(presence->setIdle(idle));
        ASSERT_TRUE(done->done());
    }

    // Empties the log too, so each expectation sees only what came since the last one.
    std::vector<QString> takeLog() { return std::exchange(log, {}); }

    FakeClock clock;
    std::shared_ptr<FakeWebSocketConnector> connector;
    std::shared_ptr<SocketTransport> transport;
    std::shared_ptr<ListPresence> presence;
    std::vector<std::vector<Person>> changes;
    std::vector<QString> log;
};

TEST_F(ListPresenceTest, switchingListsLeavesClearsJoinsAndAnnounces)
{
    // Not idle and with no to-do, so the join is the only frame.
    open("A", std::nullopt);
    EXPECT_EQ(takeLog(), (std::vector<QString>{"onChange", "list:A phx_join {}"})) << "nothing after the join";

    // Of these four calls the first and third repeat the current choice and send nothing; the
    // others send t1 and then null.
    open("A", std::nullopt);
    open("A", "t1");
    open("A", "t1");
    open("A", std::nullopt);
    EXPECT_EQ(takeLog(), (std::vector<QString>{R"(list:A open {"task_id":"t1"})", R"(list:A open {"task_id":null})"}));

    setIdle(true);
    // The old list is left before the people are cleared, and the new one is told the stored idle
    // state ahead of its to-do.
    open("B", "t2");
    EXPECT_EQ(takeLog(), (std::vector<QString>{R"(list:A idle {"idle":true})", "list:A phx_leave {}", "onChange",
                             "list:B phx_join {}", R"(list:B idle {"idle":true})", R"(list:B open {"task_id":"t2"})"}));
    EXPECT_TRUE(changes.back().empty());

    open(std::nullopt, std::nullopt);
    // With no list before or after, the to-do alone changes nothing.
    open(std::nullopt, "t9");
    EXPECT_EQ(takeLog(), (std::vector<QString>{"list:B phx_leave {}", "onChange"}));
}

TEST_F(ListPresenceTest, idleGoesOutOnlyOnChangeAndWithAnOpenList)
{
    // Only stored for now; the join of list A below announces it.
    setIdle(true);
    EXPECT_TRUE(connector->connections.empty()) << "no list, nothing sent";
    open("A", std::nullopt);
    // Repeats the stored value, so one idle frame with true is expected, not two.
    setIdle(true);
    setIdle(false);
    EXPECT_EQ(takeLog(), (std::vector<QString>{"onChange", "list:A phx_join {}", R"(list:A idle {"idle":true})",
                             R"(list:A idle {"idle":false})"}));
}

TEST_F(ListPresenceTest, presenceMessagesReachTheHandlerWithoutMe)
{
    open("A", std::nullopt);
    connector->last().deliver(
        R"([null,null,"list:A","presence",{"people":[{"user_id":"me","idle":false},{"user_id":"p2","open":"t1","idle":true}]}])");
    connector->last().deliver(R"([null,null,"list:A","other",{"people":[]}])");
    connector->last().deliver(R"([null,null,"list:B","presence",{"people":[]}])");
    // One change is the clearing done by open(), the other the presence message. The other event
    // and the message for list B add none.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1], (std::vector<Person>{{"p2", "t1", true}}));

    open("B", std::nullopt);
    connector->last().deliver(R"([null,null,"list:A","presence",{"people":[{"user_id":"late"}]}])");
    // The third change is the clearing for list B; the late message for list A would have been a
    // fourth.
    EXPECT_EQ(changes.size(), 3u) << "the old list's listener has stopped";
}

TEST_F(ListPresenceTest, peopleOfAPayload)
{
    struct Case {
        const char* payload;
        std::vector<Person> people;
    };
    // In the first payload "me", the entry without an id and the bare 7 drop out. The idle "yes"
    // of a is no boolean and counts as false, and the open 3 of b is no text and counts as none.
    const std::vector<Case> cases = {
        {R"({"people":[{"user_id":"me"},{"open":"t"},7,{"user_id":"a","idle":"yes"},{"user_id":"b","open":3,"idle":true}]})",
            {{"a", std::nullopt, false}, {"b", std::nullopt, true}}},
        {R"({})", {}},
        {R"({"people":{"user_id":"a"}})", {}},
        {R"([1])", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ListPresence::people(JSONValue::parse(c.payload), "me"), c.people) << c.payload;
    }
}

TEST_F(ListPresenceTest, refusedJoinStopsTheAnnouncementsButKeepsTheList)
{
    connector->onConnect = [this](FakeWebSocketConnection& socket) {
        serve(socket, [](const QString& topic, const QString& event, const JSONValue&) {
            // Only the join of list A is refused; the connection itself stays up, which is what
            // tells a refusal from an unreachable server.
            if (topic == "list:A" && event == "phx_join") {
                return std::optional<JSONValue>(FakeChannelServer::error(JSONValue::object({{"reason", "unauthorized"}})));
            }
            return std::optional<JSONValue>(FakeChannelServer::ok());
        });
    };
    open("A", "t1");
    EXPECT_EQ(takeLog(), (std::vector<QString>{"onChange", "list:A phx_join {}"}));
    EXPECT_TRUE(transport->topics().empty()) << "not held, so never rejoined";
    // The refused join dropped the to-do, so this equals the stored choice and returns early
    // without a frame.
    open("A", std::nullopt);
    EXPECT_TRUE(takeLog().empty()) << "the list stays chosen";
    clock.advance(ListPresence::longestRetry);
    EXPECT_TRUE(takeLog().empty()) << "a refusal is not tried again";
}

// Someone clicking through lists while the server is away: one attempt,
// then one after each wait, and the list shown last joins with the server.
TEST_F(ListPresenceTest, anUnreachableServerIsTriedOncePerWaitAndTheListShownThenJoins)
{
    using namespace std::chrono_literals;
    connector->refuse = true;
    // The first open makes the one attempt, and its failure starts a wait of one second. The clock
    // stands still, so the calls after it find that wait running and only store their choices.
    open("A", std::nullopt);
    open("B", std::nullopt);
    open("B", "t1");
    setIdle(true);
    open("A", std::nullopt);
    open("B", "t2");
    EXPECT_EQ(connector->attempts, 1);

    struct Step {
        std::chrono::milliseconds advance;
        int attempts;
    };
    // The waits double: one second, then two.
    const Step steps[] = {{999ms, 1}, {1ms, 2}, {1999ms, 2}, {1ms, 3}, {3999ms, 3}};
    // Added up, the attempts fall at 1000 ms and 3000 ms: at 999 and 2999 the count has not moved
    // yet. The last step stops at 6999, one short of the end of the four-second wait.
    for (const Step& step : steps) {
        clock.advance(step.advance);
        EXPECT_EQ(connector->attempts, step.attempts) << "at " << clock.now().toString(Qt::ISODateWithMs).toStdString();
    }
    connector->refuse = false;
    // Drops the handler calls logged by the opens above, leaving only what the successful join
    // sends.
    takeLog();
    clock.advance(1ms);
    EXPECT_EQ(connector->attempts, 4);
    // List B and t2 were chosen last, so they alone are announced; list A and t1 never reach the
    // server.
    EXPECT_EQ(takeLog(), (std::vector<QString>{"list:B phx_join {}", R"(list:B idle {"idle":true})",
                             R"(list:B open {"task_id":"t2"})"}));
    // The connection is up again, so this joins at once. The idle state is told anew for list C,
    // and without a to-do no open frame follows.
    open("C", std::nullopt);
    clock.advance(ListPresence::longestRetry);
    EXPECT_EQ(connector->attempts, 4) << "joined, nothing is tried again";
    EXPECT_EQ(takeLog(), (std::vector<QString>{"list:B phx_leave {}", "onChange", "list:C phx_join {}",
                             R"(list:C idle {"idle":true})"}));
}

// A list and one of its to-dos chosen in the same turn (a link or a
// notification shows a to-do): the to-do goes out once the join is in.
TEST_F(ListPresenceTest, aToDoChosenWhileItsListJoinsIsAnnouncedOnceJoined)
{
    // Keeps the join frame, since the reply made by hand later must carry its references.
    std::optional<JSONValue> heldJoin;
    connector->onConnect = [this, &heldJoin](FakeWebSocketConnection& socket) {
        serve(socket, [](const QString& topic, const QString& event, const JSONValue&) {
            if (topic == "list:A" && event == "phx_join") {
                // An empty result makes the fake server send no reply, which leaves the join under
                // way.
                return std::optional<JSONValue>();
            }
            return std::optional<JSONValue>(FakeChannelServer::ok());
        });
        // A second wrapper around the logging one, so the held join still appears in the log.
        socket.onSend = [&heldJoin, answer = socket.onSend](FakeWebSocketConnection& s, const QString& text) {
            const JSONValue frame = JSONValue::parse(text.toUtf8());
            if ((*frame.arrayValue())[3] == JSONValue("phx_join")) {
                heldJoin = frame;
            }
            answer(s, text);
        };
    };
    // The first call is suspended in its join. The second finds the same list joining, stores t1
    // and finishes without sending anything.
    auto joining = probe(presence->open("A", std::nullopt));
    auto chosen = probe(presence->open("A", "t1"));
    ASSERT_TRUE(chosen->done());
    ASSERT_FALSE(joining->done());
    ASSERT_TRUE(heldJoin);
    const JSONValue::Array& f = *heldJoin->arrayValue();
    log.push_back("joined");
    // Repeats the first three fields of the join, so that the transport can match the reply to it
    // and let the join go on.
    connector->last().deliverFrame(JSONValue::array({f[0], f[1], f[2], "phx_reply", FakeChannelServer::ok()}));
    ASSERT_TRUE(joining->done());
    EXPECT_EQ(takeLog(),
        (std::vector<QString>{"onChange", "list:A phx_join {}", "joined", R"(list:A open {"task_id":"t1"})"}))
        << "nothing goes to a list before its join is in";
}

} // namespace
} // namespace tf
