// An agent's queue, claims and lists made for people against a scripted
// server: what is sent, how replies are read, failures and offline.

#include "core/agents/AgentWorkQueue.h"

#include "core/net/ApiError.h"
#include "core/net/RequestPath.h"
#include "core/sync/EngineStopped.h"
#include "platform/async/Blocking.h"
#include "platform/async/TaskProbe.h"
#include "testing/sync/SyncEngineFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace tf::testing {
namespace {

using Call = std::function<void(SyncEngine&)>;

JSONValue json(const char* text)
{
    return JSONValue::parse(QByteArray(text));
}

// Sets the two members a claim takes from its item; the rest stay at their defaults.
AgentWorkItem assigned(const char* taskID)
{
    AgentWorkItem item;
    item.taskID = QString::fromLatin1(taskID);
    item.trigger = QStringLiteral("assigned");
    return item;
}

// Runs the operations against a scripted server whose recorded requests show what was sent.
// Replies are scripted before the call is made, and blockOn gives the result or rethrows the
// failure.
class AgentWorkQueueTest : public SyncEngineFixture {
protected:
    std::vector<AgentWorkItem> queue(const JSONValue& reply)
    {
        server->answer("GET", "/agents/a1/inbox", reply);
        return blockOn(agents::agentWorkQueue(*engine, "a1"));
    }

    // The three operations behind one signature, with results dropped, for tests about failures
    // shared by them. The names label traces, and "claim" is also compared by the test that leaves
    // out its two special statuses.
    static std::vector<std::pair<const char*, Call>> allCalls()
    {
        return {
            {"queue", [](SyncEngine& e) { blockOn(agents::agentWorkQueue(e, "a1")); }},
            {"claim", [](SyncEngine& e) { blockOn(agents::claimAgentWork(e, "a1", assigned("t1"), "tf", {})); }},
            {"list", [](SyncEngine& e) { blockOn(agents::makeListFor(e, "p1", "Trip")); }},
        };
    }
};

// Checks the reading of items from well formed to badly typed replies; a bad member must blank
// itself and not lose the item.
TEST_F(AgentWorkQueueTest, InboxItemsAreReadMemberByMemberTakingOnlyStrings)
{
    AgentWorkItem full;
    full.taskID = "t1";
    full.title = "Fix";
    full.list = "Errands";
    full.trigger = "comment:c1";
    full.reason = "mentioned";
    full.comment = "please";
    full.commentAuthor = "u2";
    full.commentID = "c1";
    full.sessionURL = "https://runner.example/s/1";
    // The comment has text and author but no id, so commentID must be absent while its two
    // neighbours are filled.
    AgentWorkItem asked;
    asked.taskID = "t1";
    asked.title = "Fix";
    asked.trigger = "assigned";
    asked.comment = "please";
    asked.commentAuthor = "u2";
    // The expected item where nothing but task_id is usable; both cases with mistyped members come
    // down to it.
    AgentWorkItem untitled;
    untitled.taskID = "t2";

    struct Case {
        const char* name;
        const char* reply;
        std::vector<AgentWorkItem> items;
    };
    // The first four replies hold no array under "waiting" or an empty one, and give no items. In
    // the last, the string and the null become blank items around "t2": three elements in, three
    // items out, so positions hold.
    const Case cases[] = {
        {"an empty queue", R"({"waiting":[]})", {}},
        {"no waiting", R"({})", {}},
        {"waiting an object", R"({"waiting":{"task_id":"t1"}})", {}},
        {"not an object", R"([{"task_id":"t1"}])", {}},
        {"every member", R"({"waiting":[{"task_id":"t1","title":"Fix","list":"Errands","trigger":"comment:c1",
            "reason":"mentioned","comment":{"text":"please","author":"u2","id":"c1"},
            "session_url":"https://runner.example/s/1"}]})", {full}},
        {"a comment without its id", R"({"waiting":[{"task_id":"t1","title":"Fix","trigger":"assigned",
            "comment":{"text":"please","author":"u2"}}]})", {asked}},
        {"mistyped members", R"({"waiting":[{"task_id":"t2","title":4,"list":null,"trigger":true,"reason":[],
            "comment":"please","session_url":{}}]})", {untitled}},
        {"a comment of odd members", R"({"waiting":[{"task_id":"t2","comment":{"text":1,"author":null,"id":[]}}]})",
            {untitled}},
        {"none dropped, in order", R"({"waiting":["t1",{"task_id":"t2"},null]})",
            {AgentWorkItem(), untitled, AgentWorkItem()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the count of one below speaks of this call alone.
        server->requests.clear();
        EXPECT_EQ(queue(json(c.reply)), c.items);
        ASSERT_EQ(server->requests.size(), 1u);
        EXPECT_EQ(server->requests[0].method, QStringLiteral("GET"));
        // The read still carries a body, an empty JSON object.
        EXPECT_EQ(server->requests[0].body, JSONValue(JSONValue::Object{}));
    }
}

// Pairs each body sent with a reply of varying quality, so the sending and the reading of a claim
// are checked in one pass.
TEST_F(AgentWorkQueueTest, AClaimSendsItsMembersAndReadsTheClaimsId)
{
    AgentWorkItem item = assigned("t1");
    item.sessionURL = QStringLiteral("https://held.example/s"); // the server's, not sent back
    struct Case {
        const char* name;
        std::optional<QString> session;
        JSONValue body;
        const char* reply;
        ClaimResult result;
    };
    // The third case passes a null QString inside the optional: the optional has a value, so
    // "session_url" goes out as "". The replies with id 7, with no claim, and with a claim that is
    // a string all read as claimed with an empty id.
    const Case cases[] = {
        {"without a session", std::nullopt,
            JSONValue::object({{"task_id", "t1"}, {"trigger", "assigned"}, {"runner", "tf watch"}}),
            R"({"claim":{"id":"c9"}})", ClaimResult::claimed("c9")},
        {"with a session", QStringLiteral("https://runner.example/s/2"),
            JSONValue::object({{"task_id", "t1"}, {"trigger", "assigned"}, {"runner", "tf watch"},
                {"session_url", "https://runner.example/s/2"}}),
            R"({})", ClaimResult::claimed("")},
        {"an empty session is still given", QString(),
            JSONValue::object({{"task_id", "t1"}, {"trigger", "assigned"}, {"runner", "tf watch"},
                {"session_url", ""}}),
            R"({"claim":{"id":7}})", ClaimResult::claimed("")},
        {"a claim that is no object", std::nullopt,
            JSONValue::object({{"task_id", "t1"}, {"trigger", "assigned"}, {"runner", "tf watch"}}),
            R"({"claim":"c9"})", ClaimResult::claimed("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->requests.clear();
        server->answer("POST", "/agents/a1/claims", json(c.reply));
        // The same item is used for each case, so a body holding its held address would fail the
        // comparison below.
        EXPECT_EQ(blockOn(agents::claimAgentWork(*engine, "a1", item, "tf watch", c.session)), c.result);
        ASSERT_EQ(server->requests.size(), 1u);
        EXPECT_EQ(server->requests[0].body, c.body);
    }
}

// First the two statuses a claim turns into a result, then the failures that must come through
// from each of the operations.
TEST_F(AgentWorkQueueTest, OnlyAClaimsConflictIsTakenEveryOtherFailureIsThrown)
{
    const JSONValue refusal = json(R"({"error":"taken"})");
    for (const std::int64_t status : {409, 422}) {
        SCOPED_TRACE(status);
        server->answerStatus("POST", "/agents/a1/claims", status, refusal);
        EXPECT_EQ(blockOn(agents::claimAgentWork(*engine, "a1", assigned("t1"), "tf", {})), ClaimResult::taken());
        // The refusal is handled inside the operation, so this shows that the turn was given back
        // on that path too.
        EXPECT_FALSE(engine->networkBusy());
    }
    // Both 409 and 422 stay in the list because the queue and the new list must throw them. Eight
    // statuses by three calls, less the two claims skipped, leave 22 checks.
    for (const std::int64_t status : {400, 401, 403, 404, 409, 422, 429, 500}) {
        for (const auto& [what, call] : allCalls()) {
            if (std::string_view(what) == "claim" && (status == 409 || status == 422))
                continue;
            SCOPED_TRACE(::testing::Message() << what << " " << status);
            server->answerStatus("", "", status, refusal);
            try {
                call(*engine);
                ADD_FAILURE() << "nothing thrown";
            } catch (const ApiError& error) {
                EXPECT_EQ(error.status(), status);
                // The body is compared too, which shows that the error was passed on whole and not
                // rebuilt from its status.
                EXPECT_EQ(error.body(), refusal);
            }
            EXPECT_FALSE(engine->networkBusy());
        }
    }
    // A failure that is no ApiError, so the claim's handler must let it by. Being local to this
    // test, the type can come from nowhere but the scripted failure.
    class SocketClosed : public TfError {
    public:
        SocketClosed() : TfError(QStringLiteral("the socket closed")) {}
    };
    for (const auto& [what, call] : allCalls()) {
        SCOPED_TRACE(what);
        server->fail("", "", std::make_exception_ptr(SocketClosed()));
        EXPECT_THROW(call(*engine), SocketClosed);
        EXPECT_FALSE(engine->networkBusy());
    }
}

// Covers the three members of the result, each with its own fallback: an empty id, the person
// asked for, and not invited.
TEST_F(AgentWorkQueueTest, AListForAPersonIsReadWithItsDefaults)
{
    struct Case {
        const char* reply;
        ListForPerson made;
    };
    // In the fourth reply each member has the wrong type: id 3 reads as empty, "for" 7 falls back
    // to "p1", and the string "true" does not count as a flag. Replies that are no object, or hold
    // none, end the same way.
    const Case cases[] = {
        {R"({"object":{"id":"L1"},"invited":true})", {"L1", "p1", true}},
        {R"({"object":{"id":"L1"},"for":"p2","invited":false})", {"L1", "p2", false}},
        {R"({"object":{"id":"L1"},"for":"p2"})", {"L1", "p2", false}},
        {R"({"object":{"id":3},"for":7,"invited":"true"})", {"", "p1", false}},
        {R"({"object":"L1"})", {"", "p1", false}},
        {R"({})", {"", "p1", false}},
        {R"(null)", {"", "p1", false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        server->requests.clear();
        server->answer("POST", "/agents/me/lists", json(c.reply));
        EXPECT_EQ(blockOn(agents::makeListFor(*engine, "p1", "Trip")), c.made);
        ASSERT_EQ(server->requests.size(), 1u);
        // Equal in each case, as the reply has no bearing on what is sent.
        EXPECT_EQ(server->requests[0].body, JSONValue::object({{"for", "p1"}, {"title", "Trip"}}));
    }
}

// An agent ID goes into the middle of a path, so it must not be able to add segments, a query or a
// fragment.
TEST_F(AgentWorkQueueTest, AgentIdsStayOneSegmentAndEmptyOnesAreRefused)
{
    // In "../users?x#y" the slash becomes %2F, the question mark %3F and the hash %23, which
    // leaves one segment between "agents" and "inbox". The dots may stay, as the segment is more
    // than dots alone.
    server->answer("GET", "/agents/..%2Fusers%3Fx%23y/inbox", json(R"({"waiting":[]})"));
    blockOn(agents::agentWorkQueue(*engine, "../users?x#y"));
    server->answer("POST", "/agents/a%2F1/claims", json(R"({})"));
    blockOn(agents::claimAgentWork(*engine, "a/1", assigned("t1"), "tf", {}));
    // Shows that both scripted paths were asked for exactly as written.
    EXPECT_EQ(server->unusedSteps(), 0u);

    server->requests.clear();
    // Escaping cannot help these: an empty segment vanishes from view, and "." and ".." have a
    // meaning of their own in a path. RequestPath::make refuses them before there is a request.
    for (const char* id : {"", ".", ".."}) {
        SCOPED_TRACE(id);
        EXPECT_THROW(blockOn(agents::agentWorkQueue(*engine, id)), RequestPathError);
        EXPECT_THROW(blockOn(agents::claimAgentWork(*engine, id, assigned("t1"), "tf", {})), RequestPathError);
    }
    EXPECT_TRUE(server->requests.empty());
}

// The error is compared with offline() itself, since other engine errors could share its type.
TEST_F(AgentWorkQueueTest, OfflineEachThrowsAndSendsNothing)
{
    engine->setOffline(true);
    for (const auto& [what, call] : allCalls()) {
        SCOPED_TRACE(what);
        try {
            call(*engine);
            ADD_FAILURE() << "nothing thrown";
        } catch (const SyncEngine::EngineError& error) {
            EXPECT_EQ(error, SyncEngine::EngineError::offline());
        }
    }
    // An empty ID alone would give RequestPathError, so the type thrown here shows which check
    // runs first.
    EXPECT_THROW(blockOn(agents::agentWorkQueue(*engine, "")), SyncEngine::EngineError) << "offline comes first";
    EXPECT_TRUE(server->requests.empty());
    EXPECT_FALSE(engine->networkBusy());
}

// Follows four operations through one engine: a claim refused while a read waits, then a list in
// flight and a claim still waiting when the engine is destroyed.
TEST_F(AgentWorkQueueTest, RequestsWaitTheirTurnAndEndWithEngineStoppedWhenTheEngineGoes)
{
    // Holding this reply keeps the turn taken, which is what makes the read below wait.
    server->hold("POST", "/agents/a1/claims");
    server->answer("GET", "/agents/a1/inbox", json(R"({"waiting":[{"task_id":"t1"}]})"));
    auto claiming = probe(agents::claimAgentWork(*engine, "a1", assigned("t1"), "tf", {}));
    auto reading = probe(agents::agentWorkQueue(*engine, "a1"));
    ASSERT_EQ(server->requests.size(), 1u) << "the queue waits for the claim's turn";
    // Refusing the held claim completes it as taken and frees the turn, so the read's request goes
    // out as the second.
    server->held(0).failStatus(409);
    ASSERT_TRUE(claiming->done());
    EXPECT_EQ(claiming->value(), ClaimResult::taken());
    ASSERT_EQ(server->requests.size(), 2u) << "a taken claim gives the turn back";

    // The list's request is held next, and the claim started after it waits behind it without
    // sending anything.
    server->hold("POST", "/agents/me/lists");
    auto making = probe(agents::makeListFor(*engine, "p1", "Trip"));
    auto waiting = probe(agents::claimAgentWork(*engine, "a1", assigned("t1"), "tf", {}));
    ASSERT_TRUE(reading->done());
    EXPECT_EQ(reading->value().size(), 1u);
    // Destroying the engine ends the waiting claim at once, while the list, already sent, ends
    // only when its reply arrives.
    engine.reset();
    ASSERT_TRUE(waiting->done());
    EXPECT_THROW(waiting->rethrow(), EngineStopped);
    // The index counts held requests: 0 was the claim, 1 is the list. A good reply no longer
    // helps, as the engine that would take it is gone.
    server->held(1).resolve(json(R"({"object":{"id":"L1"}})"));
    ASSERT_TRUE(making->done());
    EXPECT_THROW(making->rethrow(), EngineStopped);
    // Claim, read and list make three; the last claim was dropped before its request was sent.
    EXPECT_EQ(server->requests.size(), 3u);
}

} // namespace
} // namespace tf::testing
