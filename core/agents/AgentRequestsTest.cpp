// The agent and connection requests on a scripted transport: what goes on
// the wire, how replies read, and what fails how.

#include "core/agents/AgentRequests.h"

#include "core/model/values/UUIDv7.h"
#include "core/net/ApiError.h"
#include "core/sync/EngineStopped.h"
#include "platform/async/Blocking.h"
#include "platform/sql/SqlError.h"
#include "testing/agents/AgentJSON.h"
#include "testing/sync/SyncEngineFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace tf::testing {
namespace {

using Request = FakeTransport::Request;
using Run = std::function<QCoro::Task<void>(SyncEngine&)>;

// Checks the requests against a scripted transport, mostly by running one table of cases,
// everyRequest(), through success, offline and refusal. This wrapper lets requests with a result
// share that table: it awaits the task, drops the value and still lets an exception through. The
// other tests script single replies, or hold a reply back to see how requests wait for the network
// turn and what happens when the engine goes away meanwhile. The invitation tests reuse the same
// fixture.
template <class T>
QCoro::Task<void> dropped(QCoro::Task<T> task)
{
    co_await std::move(task);
}

// One request and what it must put on the wire. The label is more than a trace text: labels
// starting with "create" get a reply that holds an agent in the first test.
struct Sent {
    const char* what;
    // Takes the engine as an argument, so the table holds no reference to the engine of a
    // particular test.
    Run run;
    const char* method;
    QString path;
    // Compared as a whole, so an extra key fails the test just as a missing one does.
    JSONValue body;
};

// Its revision of 7 has to reappear in the rename case as the number 7, not as text.
const Agent scout = Agent::fromJSON(agentJSON(QStringLiteral("a1"), QStringLiteral("Scout"), {{"revision", 7}}));

// A new request belongs in this table, which gives it the wire, offline and refusal checks at
// once. The two invitations are tested apart, because the id in their body is made during the call
// and cannot be written down here.
std::vector<Sent> everyRequest()
{
    // What the transport records for a request without a body: an empty object, not null.
    const JSONValue empty = JSONValue::Object{};
    return {
        {"connections", [](SyncEngine& e) { return dropped(agents::mcpConnections(e)); }, "GET", "/connections", empty},
        {"remove sharing",
         [](SyncEngine& e) { return agents::removeMCPPermission(e, MCPConnections::Permission::sharing, "c1"); }, "PUT",
         "/connections/c1", JSONValue::object({{"remove", "tf:share"}})},
        {"remove write",
         [](SyncEngine& e) { return agents::removeMCPPermission(e, MCPConnections::Permission::write, "c1"); }, "PUT",
         "/connections/c1", JSONValue::object({{"remove", "tf:write"}})},
        {"disconnect", [](SyncEngine& e) { return agents::disconnectMCP(e, "c1"); }, "DELETE", "/connections/c1", empty},
        {"agents without a server", [](SyncEngine& e) { return dropped(agents::agents(e)); }, "GET", "/agents", empty},
        {"agents for a server", [](SyncEngine& e) { return dropped(agents::agents(e, QStringLiteral("https://h"))); },
         "GET", "/agents", JSONValue::object({{"server", "https://h"}})},
        {"create with nothing", [](SyncEngine& e) { return dropped(agents::createAgent(e, std::nullopt, std::nullopt)); },
         "POST", "/agents", empty},
        {"create named for ChatGPT",
         [](SyncEngine& e) { return dropped(agents::createAgent(e, QStringLiteral("Pip"), Agent::Assistant::chatgpt)); },
         "POST", "/agents", JSONValue::object({{"name", "Pip"}, {"assistant", "chatgpt"}})},
        {"create for Claude",
         [](SyncEngine& e) { return dropped(agents::createAgent(e, std::nullopt, Agent::Assistant::claude)); }, "POST",
         "/agents", JSONValue::object({{"assistant", "claude"}})},
        {"rename sends the revision as a number",
         [](SyncEngine& e) { return agents::renameAgent(e, scout, QStringLiteral(" Scout 2 ")); }, "PUT", "/users/a1",
         JSONValue::object({{"name", " Scout 2 "}, {"revision", 7}})},
        {"pickup", [](SyncEngine& e) { return agents::setAgentPickup(e, "a1", Agent::PickupFrom::anyone); }, "PUT",
         "/agents/a1", JSONValue::object({{"pickup_from", "anyone"}})},
        {"colour", [](SyncEngine& e) { return agents::setAgentColor(e, "a1", AgentColor::amber); }, "PUT", "/agents/a1",
         JSONValue::object({{"agent_color", "amber"}})},
        {"new address", [](SyncEngine& e) { return dropped(agents::newAgentURL(e, "a1")); }, "POST",
         "/agents/a1/mcp_url", empty},
        {"token", [](SyncEngine& e) { return dropped(agents::agentToken(e, "a1")); }, "POST", "/agents/a1/token", empty},
        {"sign out", [](SyncEngine& e) { return agents::signOutAgent(e, "a1", "s1"); }, "DELETE",
         "/agents/a1/sign_ins/s1", empty},
        {"delete", [](SyncEngine& e) { return agents::deleteAgent(e, "a1"); }, "DELETE", "/agents/a1", empty},
        {"an id holding a path stays one segment", [](SyncEngine& e) { return agents::deleteAgent(e, "../users/me?x#y"); },
         "DELETE", "/agents/..%2Fusers%2Fme%3Fx%23y", empty},
    };
}

class AgentRequests : public SyncEngineFixture {
protected:
    // Requests with no scripted answer get an empty object, so a test scripts just the replies it
    // cares about.
    void SetUp() override { server->fallback = [](const Request&) { return JSONValue::Object{}; }; }
};

TEST_F(AgentRequests, EachSendsOneRequestAsWritten)
{
    for (const Sent& c : everyRequest()) {
        SCOPED_TRACE(c.what);
        // The list of requests grows over the whole test, so it is emptied to let the count of one
        // below speak for this case alone.
        server->requests.clear();
        // createAgent throws on a reply without an agent, so its cases need one; an empty object
        // is enough for all the others.
        server->answer(QString::fromLatin1(c.method), c.path,
                       QString::fromLatin1(c.what).startsWith(QLatin1String("create"))
                           ? JSONValue::object({{"agent", agentJSON("a9", "New")}})
                           : JSONValue::Object{});
        blockOn(c.run(*engine));
        ASSERT_EQ(server->requests.size(), 1u);
        EXPECT_EQ(server->requests[0].method, QString::fromLatin1(c.method));
        EXPECT_EQ(server->requests[0].path, c.path);
        EXPECT_EQ(server->requests[0].body, c.body) << server->requests[0].body.description().toStdString();
    }
    // These requests go straight out and leave nothing in the queue of local changes.
    EXPECT_EQ(rows(QStringLiteral("pending")), 0);
}

TEST_F(AgentRequests, OfflineEveryRequestThrowsAndSendsNothing)
{
    engine->setOffline(true);
    std::vector<Sent> all = everyRequest();
    // Method, path and body stay blank because this test never compares them; nothing is sent.
    all.push_back({"invite to a folder", [](SyncEngine& e) { return agents::inviteAgentToFolder(e, "a1", "f1", "editor"); },
                   "", "", {}});
    all.push_back({"invite to a list", [](SyncEngine& e) { return agents::inviteAgentToList(e, "a1", "l1", "viewer"); },
                   "", "", {}});
    for (const Sent& c : all) {
        SCOPED_TRACE(c.what);
        // Caught by hand rather than with EXPECT_THROW, because the kind of the error matters as
        // well as its type.
        try {
            blockOn(c.run(*engine));
            ADD_FAILURE() << "no error";
        } catch (const EngineError& e) {
            EXPECT_EQ(e.kind(), EngineError::Kind::Offline);
        }
    }
    // Checked once after the loop, so it covers all the cases together.
    EXPECT_TRUE(server->requests.empty());
}

// Goes through 7 statuses with 17 cases each, 119 refusals in all. Status and body must come
// through as the server sent them.
TEST_F(AgentRequests, RefusalsAndFailedConnectionsComeThroughUnchanged)
{
    const JSONValue body = JSONValue::object({{"error", "nope"}, {"message", "No."}});
    for (const std::int64_t status : {401, 403, 404, 409, 422, 429, 500}) {
        for (const Sent& c : everyRequest()) {
            SCOPED_TRACE(std::to_string(status) + " " + c.what);
            // With method and path left blank the scripted answer fits whichever case runs next.
            server->answerStatus({}, {}, status, body);
            try {
                blockOn(c.run(*engine));
                ADD_FAILURE() << "no error";
            } catch (const ApiError& e) {
                EXPECT_EQ(e.status(), status);
                EXPECT_EQ(e.body(), body);
            }
            // The turn must be free again after an error; if it stayed taken, the next case would
            // wait for it without end.
            EXPECT_FALSE(engine->networkBusy());
        }
    }
    // The type of this exception is chosen for being unrelated to ApiError: it must reach the
    // caller as itself, not wrapped or translated.
    server->fail({}, {}, std::make_exception_ptr(FakeTransport::UnscriptedRequest(QStringLiteral("socket closed"))));
    EXPECT_THROW(blockOn(agents::deleteAgent(*engine, "a1")), FakeTransport::UnscriptedRequest);
    EXPECT_FALSE(engine->networkBusy());
    EXPECT_EQ(rows(QStringLiteral("pending")), 0);
}

TEST_F(AgentRequests, RepliesReadWithTheirDefaults)
{
    // Neither text in place of the array nor a reply that is itself an array is an error; both
    // read as no agents.
    server->answer("GET", "/agents", JSONValue::object({{"agents", "none"}}));
    EXPECT_TRUE(blockOn(agents::agents(*engine)).empty());
    server->answer("GET", "/agents", JSONValue::array({}));
    EXPECT_TRUE(blockOn(agents::agents(*engine)).empty());

    server->answer("GET", "/agents",
                   JSONValue::object({{"agents", JSONValue::array({agentJSON("a1", "One"), agentJSON("a2", "Two")})}}));
    const std::vector<Agent> two = blockOn(agents::agents(*engine));
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1].name(), QStringLiteral("Two"));

    JSONValue::Object broken = *agentJSON("a2", "Two").objectValue();
    // An agent without its email does not read. It stands between two good ones, so the test would
    // notice a list of two coming back in place of an exception.
    broken.erase(QStringLiteral("email"));
    server->answer("GET", "/agents",
                   JSONValue::object({{"agents", JSONValue::array({agentJSON("a1", "One"), JSONValue(broken),
                                                                   agentJSON("a3", "Three")})}}));
    EXPECT_ANY_THROW(blockOn(agents::agents(*engine)));

    // The token has the wrong type and the address is absent; both read as empty while the agent
    // is kept.
    server->answer("POST", "/agents", JSONValue::object({{"agent", agentJSON("a1", "One")}, {"token", 5}}));
    const CreatedAgent made = blockOn(agents::createAgent(*engine, std::nullopt, std::nullopt));
    EXPECT_EQ(made.agent.id(), QStringLiteral("a1"));
    EXPECT_EQ(made.token, QString());
    EXPECT_EQ(made.url, QString());
    // The reverse case: token and address are fine, but without an agent the call throws.
    server->answer("POST", "/agents", JSONValue::object({{"token", "t"}, {"mcp_url", "u"}}));
    EXPECT_ANY_THROW(blockOn(agents::createAgent(*engine, std::nullopt, std::nullopt)));

    // Just the nested form yields an address. A plain string, a number as the url and a url at the
    // top level all give an empty result.
    const struct {
        JSONValue reply;
        const char* url;
    } addresses[] = {
        {JSONValue::object({{"mcp_url", JSONValue::object({{"url", "http://127.0.0.1/mcp/x"}})}}), "http://127.0.0.1/mcp/x"},
        {JSONValue::object({{"mcp_url", "http://127.0.0.1/mcp/x"}}), ""},
        {JSONValue::object({{"mcp_url", JSONValue::object({{"url", 3}})}}), ""},
        {JSONValue::object({{"url", "http://127.0.0.1/mcp/x"}}), ""},
    };
    for (const auto& c : addresses) {
        server->answer("POST", "/agents/a1/mcp_url", c.reply);
        // QString treats null and empty as equal, so the "" in the table matches the QString()
        // that newAgentURL returns.
        EXPECT_EQ(blockOn(agents::newAgentURL(*engine, "a1")), QString::fromLatin1(c.url));
    }

    server->answer("POST", "/agents/a1/token", JSONValue::object({{"token", "tk"}, {"profile", "agent:a1"}}));
    EXPECT_EQ(blockOn(agents::agentToken(*engine, "a1")), (AgentToken{"tk", "agent:a1"}));
    // A reply that is no object gives the same value as a default-made MCPConnections, without an
    // exception.
    server->answer("GET", "/connections", JSONValue("not an object"));
    EXPECT_EQ(blockOn(agents::mcpConnections(*engine)), MCPConnections{});
}

// Shows that the network turn is handed on in order: the second request stays unsent until the
// first has its reply.
TEST_F(AgentRequests, TwoRequestsStartedTogetherGoOneAfterTheOther)
{
    server->hold("DELETE", "/agents/a1");
    // A QCoro task starts running when it is called, so this request is already out, and held,
    // before anything waits on it.
    QCoro::Task<void> first = agents::deleteAgent(*engine, "a1");
    QCoro::Task<void> second = agents::setAgentColor(*engine, "a2", AgentColor::pink);
    // The second task has started too, yet one request is out and one waiter is counted: it is
    // suspended for the turn.
    ASSERT_EQ(server->requests.size(), 1u);
    EXPECT_EQ(engine->networkWaiterCount(), 1u);
    server->held(0).resolve(JSONValue::Object{});
    // The second can finish only after the first gave up the turn, so waiting for it first also
    // proves the handover. The first is then awaited to collect its result.
    blockOn(std::move(second));
    blockOn(std::move(first));
    ASSERT_EQ(server->requests.size(), 2u);
    EXPECT_EQ(server->requests[1].path, QStringLiteral("/agents/a2"));
}

TEST_F(AgentRequests, AnEngineGoneWhileTheRequestIsOutEndsItsCaller)
{
    server->hold("POST", "/agents/a1/token");
    QCoro::Task<AgentToken> token = agents::agentToken(*engine, "a1");
    ASSERT_EQ(server->heldCount(), 1u);
    // Drops the fixture's engine while the coroutine is suspended. The reply resolved next does
    // carry a token, but the caller gets EngineStopped instead of it.
    engine.reset();
    server->held(0).resolve(JSONValue::object({{"token", "tk"}}));
    EXPECT_THROW(blockOn(std::move(token)), EngineStopped);
}

class AgentInvitations : public AgentRequests {};

TEST_F(AgentInvitations, TheIdIsMadeOnceTheTurnIsTaken)
{
    // Keeps the turn occupied, so the invitation started below has to wait for it.
    server->hold("DELETE", "/agents/a0");
    QCoro::Task<void> before = agents::deleteAgent(*engine, "a0");
    QCoro::Task<void> folder = agents::inviteAgentToFolder(*engine, "a1", "f1", "editor");
    // The invitation was called before this step and gets the turn after it. An id made at the
    // call would be dated 90 seconds too early.
    clock.advance(std::chrono::seconds(90));
    const QDateTime turnTaken = clock.now();
    server->held(0).resolve(JSONValue::Object{});
    blockOn(std::move(before));
    blockOn(std::move(folder));

    const Request& sent = server->requests.back();
    EXPECT_EQ(sent.method, QStringLiteral("POST"));
    EXPECT_EQ(sent.path, QStringLiteral("/folder_memberships"));
    // The id cannot be known beforehand, so it is read from the request and put into the expected
    // body; the comparison then still covers the other fields and rules out extra ones.
    const QString id = sent.body[QStringLiteral("id")]->stringValue().value_or(QString());
    EXPECT_EQ(sent.body, JSONValue::object({{"id", id}, {"shared_folder_id", "f1"}, {"agent_id", "a1"}, {"role", "editor"}}));
    // The id carries its time of making, which must be the moment the turn was taken.
    EXPECT_EQ(UUIDv7::dateOf(id), std::optional<QDateTime>(turnTaken)) << id.toStdString();

    // Text in place of the list of changes does not make the invitation fail.
    server->answer("POST", "/list_memberships", JSONValue::object({{"changes", "none"}}));
    blockOn(agents::inviteAgentToList(*engine, "a1", "l1", "viewer"));
    const JSONValue body = server->requests.back().body;
    EXPECT_EQ(body[QStringLiteral("list_id")], JSONValue("l1"));
    EXPECT_EQ(body[QStringLiteral("role")], JSONValue("viewer"));
    // Each invitation gets an id of its own.
    EXPECT_NE(body[QStringLiteral("id")], JSONValue(id));
}

TEST_F(AgentInvitations, ARefusedInvitationMarksNothing)
{
    // The refusal carries a change shaped like those of a successful reply. It must be ignored, so
    // no folder row may appear in the store.
    server->answerStatus("POST", "/folder_memberships", 409,
                         JSONValue::object({{"error", "taken"}, {"changes", JSONValue::array({JSONValue::object(
                                                                    {{"type", "shared_folder"}, {"id", "f1"}})})}}));
    EXPECT_THROW(blockOn(agents::inviteAgentToFolder(*engine, "a1", "f1", "editor")), ApiError);
    EXPECT_FALSE(engine->networkBusy());
    EXPECT_EQ(rows(QStringLiteral("shared_folders")), 0);
}

TEST_F(AgentInvitations, AMarkingThatFailsIsThrownThoughTheServerDidIt)
{
    // Renaming the table makes the marking fail with an SQL error after the server has already
    // accepted the invitation.
    store->write([](sql::Handle& h) { h.execute(QStringLiteral("ALTER TABLE pending RENAME TO pending_gone")); });
    server->answer("POST", "/folder_memberships",
                   JSONValue::object({{"changes", JSONValue::array({JSONValue::object(
                                                      {{"type", "folder_membership"}, {"id", "m1"}, {"revision", 1},
                                                       {"shared_folder_id", "f1"}, {"user_id", "a1"}})})}}));
    EXPECT_THROW(blockOn(agents::inviteAgentToFolder(*engine, "a1", "f1", "editor")), sql::SqlError);
    // The invitation went out once and is not sent again after the failure, and the turn is free
    // although marking happens while it is held.
    EXPECT_EQ(server->requests.size(), 1u);
    EXPECT_FALSE(engine->networkBusy());
}

TEST_F(AgentInvitations, AnEngineGoneBeforeTheReplyMarksNothing)
{
    server->hold("POST", "/folder_memberships");
    QCoro::Task<void> invited = agents::inviteAgentToFolder(*engine, "a1", "f1", "editor");
    ASSERT_EQ(server->heldCount(), 1u);
    engine.reset();
    // The reply would mark a shared folder if it were still handled. With the engine gone the
    // caller gets EngineStopped and the store stays as it was.
    server->held(0).resolve(JSONValue::object(
        {{"changes", JSONValue::array({JSONValue::object({{"type", "shared_folder"}, {"id", "f1"}, {"revision", 2},
                                                          {"title", "House"}})})}}));
    EXPECT_THROW(blockOn(std::move(invited)), EngineStopped);
    EXPECT_EQ(rows(QStringLiteral("shared_folders")), 0);
}

TEST_F(AgentInvitations, RemovingFromAFolderWorksOfflineAndNeedsAMembership)
{
    put(makeSharedFolder(QStringLiteral("f1")));
    // A second membership in the same folder, there to show that the removal picks the agent's row
    // and not the whole folder's.
    put(makeFolderMembership(QStringLiteral("fm-me"), kMe, QStringLiteral("f1")));
    put(makeFolderMembership(QStringLiteral("fm-a1"), QStringLiteral("a1"), QStringLiteral("f1")));
    engine->setOffline(true);

    try {
        // The agent is in f1 but not in f2, so the lookup fails locally, and the error names the
        // folder.
        blockOn(agents::removeAgent(*engine, "a1", "f2"));
        ADD_FAILURE() << "no error";
    } catch (const EngineError& e) {
        EXPECT_EQ(e, EngineError::notFound(QStringLiteral("f2")));
    }
    // Succeeds while offline: the row goes at once and one pending entry for fm-a1 is left for the
    // server, with no request sent.
    blockOn(agents::removeAgent(*engine, "a1", "f1"));
    EXPECT_EQ(rows(QStringLiteral("folder_memberships"), QStringLiteral("id"), QStringLiteral("fm-a1")), 0);
    EXPECT_EQ(rows(QStringLiteral("folder_memberships"), QStringLiteral("id"), QStringLiteral("fm-me")), 1);
    EXPECT_EQ(rows(QStringLiteral("pending"), QStringLiteral("entity_id"), QStringLiteral("fm-a1")), 1);
    EXPECT_TRUE(server->requests.empty());
}

} // namespace
} // namespace tf::testing
