/*
 * Drives the agent endpoints over HTTP against a Harness server, with one client per person and
 * one for each agent made. Every test builds its own harness, so nothing carries over between
 * them, but the steps inside a test lean on each other: ids, revisions and sign-in counts follow
 * from the requests before. What one client changes is checked through another's eyes, as a list
 * reply, a pushed change or a refused token. The refusals run from one table and end by reading
 * the agent back.
 */
#include "testing/server/AgentFixture.h"

#include <gtest/gtest.h>

namespace tf::server {
namespace {

using namespace testing;

// Keeps the order of the values, so comparing the result checks the order as well as the content.
QStringList textsOf(const JSONValue::Array& values, const char* key)
{
    QStringList out;
    for (const JSONValue& v : values)
        out << textAt(v, key);
    return out;
}

TEST(AgentRoutes, MakingAgentsGivesNamesColoursAndPrompts)
{
    Harness h;
    SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    struct Case {
        const char* name;
        JSONValue body;
        QString agentName;
        // JSONValue() is null, which stands for no assistant.
        JSONValue assistant;
        QString color;
    };
    // The rows are bound to their order: each agent gets a colour that none before it has, so
    // moving or adding a row shifts the colours expected further down.
    const Case cases[] = {
        {"no name, no assistant", JSONValue::Object{}, "Agent", JSONValue(), "violet"},
        {"for Claude", JSONValue::object({{"assistant", "claude"}}), "Agent", "claude", "amber"},
        {"named, for ChatGPT", JSONValue::object({{"name", "  Scout "}, {"assistant", "chatgpt"}}), "Scout", "chatgpt", "teal"},
        {"a null assistant", JSONValue::object({{"name", "Pip"}, {"assistant", JSONValue()}}), "Pip", JSONValue(), "coral"},
    };
    // Gathered in the order of making, to be compared with the order of the list.
    QStringList ids;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MadeAgent agent = makeAgent(h, ann, c.body);
        ids << agent.id;
        EXPECT_EQ(textAt(agent.object, "name"), c.agentName);
        EXPECT_EQ(at(agent.object, "assistant"), c.assistant);
        EXPECT_EQ(textAt(agent.object, "agent_color"), c.color);
        EXPECT_EQ(textAt(agent.object, "kind"), QStringLiteral("agent"));
        EXPECT_EQ(textAt(agent.object, "owner_id"), ann.userId);
        // The invalid top-level domain is reserved and doesn't resolve, so no mail can reach an
        // agent.
        EXPECT_EQ(textAt(agent.object, "email"), agent.id + QStringLiteral("@agents.invalid"));
        EXPECT_EQ(textAt(agent.object, "pickup_from"), QStringLiteral("owner"));
        EXPECT_EQ(agent.client->token.size(), 43);
        EXPECT_TRUE(agent.mcpUrl.startsWith(h.base() + QStringLiteral("/mcp/")));
        // Filled only if the object was read after the MCP secret was made.
        EXPECT_FALSE(textAt(at(agent.object, "connector"), "created_at").isEmpty());
        // The one sign-in is the token that came with the creation reply.
        EXPECT_EQ(items(agent.object, "sign_ins").size(), 1u);
        const QString watch = textAt(at(agent.object, "prompts"), "watch");
        // No server was named when making the agent, so the prompt falls back to the harness's own
        // address.
        EXPECT_TRUE(watch.contains(QStringLiteral("tf login --server %1 --agent %2").arg(h.base(), agent.id)));
        EXPECT_TRUE(watch.contains(QStringLiteral("tf watch --agent ") + agent.id));
        EXPECT_EQ(items(agent.object, "works_in").size(), 0u);
        EXPECT_EQ(at(agent.object, "works_in_hidden"), JSONValue(0));
        // A root of its own, no inbox.
        EXPECT_EQ(agent.client->get(QStringLiteral("/root")).status, 200);
        EXPECT_TRUE(agent.client->inboxId().isEmpty());
    }

    // The list keeps their order and fills the prompts with the address asked for.
    QUrlQuery query;
    // An address other than the harness's own, so a prompt that ignored the parameter would show.
    query.addQueryItem(QStringLiteral("server"), QStringLiteral("https://tasks.example.org"));
    const JSONValue::Array listed = items(ann.get(QStringLiteral("/agents"), query).body, "agents");
    EXPECT_EQ(textsOf(listed, "id"), ids);
    const JSONValue& first = listed.front();
    EXPECT_TRUE(textAt(at(first, "prompts"), "schedule").contains(QStringLiteral("tf mcp --agent ") + ids.front()));
    // No line may fall back to the harness's address; the second one is where the given address
    // has to appear.
    for (const JSONValue& line : items(first, "walkthrough"))
        EXPECT_FALSE(line.stringValue()->contains(h.base()));
    EXPECT_TRUE(items(first, "walkthrough")[1].stringValue()->contains(QStringLiteral("https://tasks.example.org")));
    // A fifth after a recolour: the least used colour goes to it.
    EXPECT_EQ(ann.put(QStringLiteral("/agents/") + ids[0], JSONValue::object({{"agent_color", "blue"}})).status, 200);
    // Blue, amber, teal and coral now have one agent each, violet and pink none, and violet wins
    // that tie.
    EXPECT_EQ(textAt(makeAgent(h, ann).object, "agent_color"), QStringLiteral("violet"));
}

TEST(AgentRoutes, SettingsTokensAddressAndDeletion)
{
    Harness h;
    SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    SyncTestClient bo(h, QStringLiteral("bo@example.org"));
    MadeAgent agent = makeAgent(h, ann);
    const QString path = QStringLiteral("/agents/") + agent.id;

    // The name goes through the ordinary users route, which takes a revision; a new agent's row is
    // at 1. Colour and pickup go through the agent's own path and carry none.
    EXPECT_EQ(ann.put(QStringLiteral("/users/") + agent.id, JSONValue::object({{"name", "Scout"}, {"revision", 1}})).status, 200);
    EXPECT_EQ(ann.put(path, JSONValue::object({{"agent_color", "pink"}})).status, 200);
    EXPECT_EQ(ann.put(path, JSONValue::object({{"pickup_from", "anyone"}})).status, 200);
    JSONValue listed = agentAsListed(ann, agent.id);
    EXPECT_EQ(textAt(listed, "name"), QStringLiteral("Scout"));
    EXPECT_EQ(textAt(listed, "agent_color"), QStringLiteral("pink"));
    EXPECT_EQ(textAt(listed, "pickup_from"), QStringLiteral("anyone"));
    // From 1, the name makes it 2 and the colour 3. The pickup change doesn't count, as it leaves
    // the user row alone.
    EXPECT_EQ(revisionOf(listed), 3);

    const HttpResult token = ann.post(path + QStringLiteral("/token"), JSONValue::Object{});
    ASSERT_EQ(token.status, 200);
    EXPECT_EQ(textAt(token.body, "profile"), QStringLiteral("agent:") + agent.id);
    // A second client for the same agent, so that one sign-in can be ended while the other goes
    // on.
    SyncTestClient second(h, textAt(token.body, "token").toUtf8(), agent.id);
    EXPECT_EQ(second.get(QStringLiteral("/user")).status, 200);
    const HttpResult address = ann.post(path + QStringLiteral("/mcp_url"), JSONValue::Object{});
    const QString url = textAt(at(address.body, "mcp_url"), "url");
    EXPECT_TRUE(url.startsWith(h.base() + QStringLiteral("/mcp/")));
    // Asking again makes a new secret, so the address differs from the one given at creation.
    EXPECT_NE(url, agent.mcpUrl);
    const HttpResult mcp = h.request(QStringLiteral("GET"), QUrl(url).path());
    EXPECT_EQ(mcp.status, 404); // handed out, not served
    // no_route rather than not_found: the request matched no route, so no agent was looked up.
    EXPECT_EQ(mcp.body, JSONValue::object({{"error", "no_route"}}));

    // Signing one sign-in out stops its token only.
    const JSONValue::Array signIns = items(agentAsListed(ann, agent.id), "sign_ins");
    // One from creation and one from the token request. Asserted, since back() below needs an
    // entry.
    ASSERT_EQ(signIns.size(), 2u);
    // The last entry is the newer sign-in, the one that second uses.
    EXPECT_EQ(ann.del(path + QStringLiteral("/sign_ins/") + textAt(signIns.back(), "id"), 0).status, 200);
    EXPECT_EQ(second.get(QStringLiteral("/user")).status, 401);
    EXPECT_EQ(agent.client->get(QStringLiteral("/user")).status, 200);

    // Deleting takes its assignments, memberships and connections in one change.
    const QString listId = newId();
    ASSERT_EQ(ann.createList(listId, QStringLiteral("Errands")).status, 200);
    // Bo shares the list, which is how the deletion's change gets to him.
    inviteAccepted(ann, bo, QStringLiteral("bo@example.org"), "list_id", listId, "editor");
    addAgentToList(ann, agent.id, listId);
    const QString taskId = newId();
    JSONValue task = object(ann.createTask(taskId, listId, QStringLiteral("Milk")));
    task = object(ann.put(QStringLiteral("/tasks/") + taskId, with(task, {{"assignee_id", agent.id}})));
    EXPECT_EQ(textAt(task, "assignee_id"), agent.id);
    // The agent's own live connection, which the deletion has to close.
    TestSocket socket(TestSocket::url(h.base(), agent.client->token));
    socket.join(QStringLiteral("user:") + agent.id);
    // Connects Bo before the deletion, so that the pushed change finds his socket open.
    bo.socket();
    EXPECT_EQ(ann.del(path, 0).status, 200);
    // The close arrives through the event loop, some time after the reply to the deletion.
    EXPECT_TRUE(spinUntil([&] { return socket.closed; }));
    EXPECT_EQ(agent.client->get(QStringLiteral("/user")).status, 401);
    const auto change = bo.nextChange();
    ASSERT_TRUE(change);
    QStringList gone;
    // One change carries both kinds of object: rows that are gone, known by type alone here, and
    // rows that changed, such as the task that lost its assignee.
    for (const JSONValue& o : items(*change, "objects")) {
        if (at(o, "gone") == JSONValue(true)) {
            gone << textAt(o, "type");
        } else if (textAt(o, "type") == QLatin1String("task")) {
            EXPECT_EQ(at(o, "assignee_id"), JSONValue());
        }
    }
    // Sorted because the order inside a change isn't what is tested. Exactly one membership and
    // the user row may be gone; the task must not be among them.
    gone.sort();
    EXPECT_EQ(gone, (QStringList{"list_membership", "user"}));
    EXPECT_TRUE(items(bo.getIds(QStringLiteral("/users"), {agent.id}).body, "objects").empty());
    // Read from the store through Ann: who assigned the task is cleared along with the assignee.
    const JSONValue stored = items(ann.getIds(QStringLiteral("/tasks"), {taskId}).body, "objects").front();
    EXPECT_EQ(at(stored, "assigned_by_id"), JSONValue());
    EXPECT_TRUE(items(ann.get(QStringLiteral("/agents")).body, "agents").empty());
    // A second deletion finds no agent and answers like an unknown id.
    EXPECT_EQ(ann.del(path, 0).status, 404);
}

TEST(AgentRoutes, WhereAnAgentWorksAsTheOwnerSeesIt)
{
    Harness h;
    SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    SyncTestClient bo(h, QStringLiteral("bo@example.org"));
    MadeAgent agent = makeAgent(h, ann);
    // Ann is on the first list but not on the second, so the agent's two places should reach her
    // in different ways.
    const QString shared = newId();
    const QString bosOwn = newId();
    ASSERT_EQ(ann.createList(shared, QStringLiteral("Together")).status, 200);
    ASSERT_EQ(bo.createList(bosOwn, QStringLiteral("Bo's")).status, 200);
    inviteAccepted(ann, bo, QStringLiteral("bo@example.org"), "list_id", shared, "editor");
    addAgentToList(ann, agent.id, shared);
    // Bo invites the agent to a list Ann is not on; the agent accepts.
    const JSONValue invited = object(bo.post(QStringLiteral("/list_memberships"),
        JSONValue::object({{"id", newId()}, {"list_id", bosOwn}, {"agent_id", agent.id}, {"role", "commenter"}})));
    EXPECT_EQ(textAt(invited, "status"), QStringLiteral("pending"));
    EXPECT_EQ(at(agentAsListed(ann, agent.id), "works_in_hidden"), JSONValue(0)); // pending: not yet a place
    // The agent accepts with its own token and the revision from the invitation; from then on the
    // list counts as a place.
    EXPECT_EQ(agent.client->put(QStringLiteral("/list_memberships/") + textAt(invited, "id"),
                     JSONValue::object({{"revision", revisionOf(invited)}, {"status", "accepted"}}))
                  .status,
        200);

    const JSONValue listed = agentAsListed(ann, agent.id);
    const JSONValue::Array places = items(listed, "works_in");
    // Of two accepted places one is named and one only counted, so Ann learns that the agent works
    // elsewhere but neither the list's id nor its title.
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places.front(), JSONValue::object({{"kind", "list"}, {"id", shared}, {"title", "Together"}}));
    EXPECT_EQ(at(listed, "works_in_hidden"), JSONValue(1));
    // Bo sees the agent's user row, not its settings.
    const JSONValue::Array seen = items(bo.getIds(QStringLiteral("/users"), {agent.id}).body, "objects");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(textAt(seen.front(), "owner_id"), ann.userId);
    EXPECT_EQ(textAt(seen.front(), "kind"), QStringLiteral("agent"));
    // The pickup setting reads as null for Bo, though he shares a list with the agent.
    EXPECT_EQ(at(seen.front(), "pickup_from"), JSONValue());
    // The list goes by owner: sharing a list with an agent doesn't put it among Bo's.
    EXPECT_TRUE(items(bo.get(QStringLiteral("/agents")).body, "agents").empty());
}

TEST(AgentRoutes, Refusals)
{
    Harness h;
    SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    SyncTestClient bo(h, QStringLiteral("bo@example.org"));
    // Cy shares nothing with the agent and gets 404, as if it didn't exist. Bo can see its user
    // row through the shared list, so he gets 403 for the same request.
    SyncTestClient cy(h, QStringLiteral("cy@example.org"));
    MadeAgent agent = makeAgent(h, ann);
    const QString shared = newId();
    ASSERT_EQ(ann.createList(shared, QStringLiteral("Together")).status, 200);
    inviteAccepted(ann, bo, QStringLiteral("bo@example.org"), "list_id", shared, "editor");
    addAgentToList(ann, agent.id, shared);
    const QString path = QStringLiteral("/agents/") + agent.id;
    // A real sign-in of the first agent, used below under another agent's path.
    const QString sid = textAt(items(agent.object, "sign_ins").front(), "id");

    struct Case {
        const char* name;
        SyncTestClient* who;
        QString method;
        QString path;
        JSONValue body;
        int status;
        QString error;
    };
    // One character over the limit of 255.
    const QString longName(256, QLatin1Char('n'));
    // The whole table is built before the first request. The row for another agent's sign-in makes
    // a second agent while doing so, which the count at the end relies on. Violet and Claude with
    // capitals show that the words are matched exactly.
    const Case cases[] = {
        {"a stranger's agent", &cy, "PUT", path, JSONValue::object({{"pickup_from", "anyone"}}), 404, "not_found"},
        {"a co-member's agent", &bo, "PUT", path, JSONValue::object({{"pickup_from", "anyone"}}), 403, "forbidden"},
        {"a co-member's agent's token", &bo, "POST", path + "/token", JSONValue::Object{}, 403, "forbidden"},
        {"a stranger deletes it", &cy, "DELETE", path, JSONValue::Object{}, 404, "not_found"},
        {"an unknown agent", &ann, "POST", "/agents/" + newId() + "/mcp_url", JSONValue::Object{}, 404, "not_found"},
        {"a person is no agent", &ann, "PUT", "/agents/" + bo.userId, JSONValue::object({{"pickup_from", "owner"}}), 404,
            "not_found"},
        {"an unknown sign-in", &ann, "DELETE", path + "/sign_ins/" + newId(), JSONValue::Object{}, 404, "not_found"},
        {"another agent's sign-in", &ann, "DELETE", "/agents/" + makeAgent(h, ann).id + "/sign_ins/" + sid,
            JSONValue::Object{}, 404, "not_found"},
        {"a colour outside the six", &ann, "PUT", path, JSONValue::object({{"agent_color", "Violet"}}), 422, "invalid"},
        {"a pickup word outside the two", &ann, "PUT", path, JSONValue::object({{"pickup_from", "everyone"}}), 422, "invalid"},
        {"nothing to change", &ann, "PUT", path, JSONValue::Object{}, 422, "invalid"},
        {"an unknown assistant", &ann, "POST", "/agents", JSONValue::object({{"assistant", "Claude"}}), 422, "invalid"},
        {"an empty name", &ann, "POST", "/agents", JSONValue::object({{"name", "   "}}), 422, "invalid"},
        {"too long a name", &ann, "POST", "/agents", JSONValue::object({{"name", longName}}), 422, "invalid"},
        {"a name that is no text", &ann, "POST", "/agents", JSONValue::object({{"name", 7}}), 422, "invalid"},
        {"an agent makes an agent", agent.client.get(), "POST", "/agents", JSONValue::Object{}, 403, "forbidden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResult r = c.who->send(c.method, c.path, c.body);
        EXPECT_EQ(r.status, c.status) << r.raw.toStdString();
        EXPECT_EQ(textAt(r.body, "error"), c.error);
    }
    // The refused requests must have left no trace: pickup and colour are as made, and the refused
    // token request added no sign-in.
    const JSONValue listed = agentAsListed(ann, agent.id);
    EXPECT_EQ(textAt(listed, "pickup_from"), QStringLiteral("owner"));
    EXPECT_EQ(textAt(listed, "agent_color"), QStringLiteral("violet"));
    EXPECT_EQ(items(listed, "sign_ins").size(), 1u);
    // The first agent and the one made inside the table. A refused POST that still stored its
    // agent would raise the count.
    EXPECT_EQ(items(ann.get(QStringLiteral("/agents")).body, "agents").size(), 2u);
}

} // namespace
} // namespace tf::server
