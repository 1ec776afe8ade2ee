/*
 * Builds a verb, a path and, where needed, a JSON body for each operation, hands them to
 * agentCall, awaits the answer and reads it into a value or drops it. Ids, names and agents arrive
 * by value because a coroutine's frame outlives the caller's temporaries; the engine comes by
 * reference. Nothing here catches, so an error from the call or from reading the reply reaches
 * whoever awaits the task. Optional arguments that are absent leave their key out of the body.
 */
#include "core/agents/AgentRequests.h"

#include "core/agents/AgentCall.h"
#include "core/model/values/ReplyValues.h"
#include "core/net/RequestPath.h"
#include "core/sync/SyncEngine.h"

namespace tf::agents {

namespace {

const QString get = QStringLiteral("GET");
const QString post = QStringLiteral("POST");
const QString put = QStringLiteral("PUT");
const QString del = QStringLiteral("DELETE");

// The id is handed over as a segment of its own, so its slashes cannot change the route:
// "../users/me?x#y" gives /agents/..%2Fusers%2Fme%3Fx%23y.
QString agentPath(const QString& agentID)
{
    return RequestPath::make({QStringLiteral("agents"), agentID});
}

QString connectionPath(const QString& appID)
{
    return RequestPath::make({QStringLiteral("connections"), appID});
}

} // namespace

QCoro::Task<MCPConnections> mcpConnections(SyncEngine& engine)
{
    QCoro::Task<JSONValue> call = agentCall(engine, get, QStringLiteral("/connections"));
    const JSONValue reply = co_await std::move(call);
    co_return MCPConnections::fromJSON(reply);
}

// One permission goes per request, by its raw name: sharing is sent as {"remove": "tf:share"},
// write as {"remove": "tf:write"}.
QCoro::Task<void> removeMCPPermission(SyncEngine& engine, MCPConnections::Permission permission, QString appID)
{
    const JSONValue body = JSONValue::object({{QStringLiteral("remove"), MCPConnections::rawValue(permission)}});
    QCoro::Task<JSONValue> call = agentCall(engine, put, connectionPath(appID), body);
    co_await std::move(call);
}

QCoro::Task<void> disconnectMCP(SyncEngine& engine, QString appID)
{
    QCoro::Task<JSONValue> call = agentCall(engine, del, connectionPath(appID));
    co_await std::move(call);
}

QCoro::Task<std::vector<Agent>> agents(SyncEngine& engine, std::optional<QString> server)
{
    // The body starts as an empty object, so a call without a server sends {} rather than a null
    // value for the key.
    JSONValue::Object body;
    if (server)
        body.emplace(QStringLiteral("server"), *server);
    QCoro::Task<JSONValue> call = agentCall(engine, get, QStringLiteral("/agents"), JSONValue(std::move(body)));
    const JSONValue reply = co_await std::move(call);
    std::vector<Agent> out;
    // An "agents" value that is not an array, such as the text "none", gives no elements and so an
    // empty list. An element that throws ends the loop, and the agents read before it are lost
    // with out.
    for (const JSONValue& element : ReplyValues::array(reply, QStringLiteral("agents")))
        out.push_back(Agent::fromJSON(element));
    co_return out;
}

QCoro::Task<CreatedAgent> createAgent(SyncEngine& engine, std::optional<QString> name,
                                      std::optional<Agent::Assistant> assistant)
{
    JSONValue::Object body;
    if (name)
        body.emplace(QStringLiteral("name"), *name);
    if (assistant)
        body.emplace(QStringLiteral("assistant"), Agent::rawValue(*assistant));
    QCoro::Task<JSONValue> call = agentCall(engine, post, QStringLiteral("/agents"), JSONValue(std::move(body)));
    const JSONValue reply = co_await std::move(call);
    // A reply without an agent falls back to a default JSONValue, which Agent::fromJSON rejects by
    // throwing. Token and address are read leniently instead: a token of 5 comes back as an empty
    // string.
    const std::optional<JSONValue> agent = reply[QStringLiteral("agent")];
    co_return CreatedAgent{
        Agent::fromJSON(agent.value_or(JSONValue())),
        ReplyValues::text(reply, QStringLiteral("token")),
        ReplyValues::text(reply, QStringLiteral("mcp_url")),
    };
}

// The one agent request here that goes to /users, since the name and revision belong to the
// agent's user. The name is sent as given, with its spaces kept.
QCoro::Task<void> renameAgent(SyncEngine& engine, Agent agent, QString name)
{
    const JSONValue body = JSONValue::object({{QStringLiteral("name"), name},
                                              {QStringLiteral("revision"), JSONValue(agent.user.revision)}});
    const QString path = RequestPath::make({QStringLiteral("users"), agent.id()});
    QCoro::Task<JSONValue> call = agentCall(engine, put, path, body);
    co_await std::move(call);
}

// Shares verb and path with setAgentColor; the key in the body is what tells the two apart.
QCoro::Task<void> setAgentPickup(SyncEngine& engine, QString agentID, Agent::PickupFrom pickup)
{
    const JSONValue body = JSONValue::object({{QStringLiteral("pickup_from"), Agent::rawValue(pickup)}});
    QCoro::Task<JSONValue> call = agentCall(engine, put, agentPath(agentID), body);
    co_await std::move(call);
}

QCoro::Task<void> setAgentColor(SyncEngine& engine, QString agentID, AgentColor color)
{
    const JSONValue body = JSONValue::object({{QStringLiteral("agent_color"), color.rawValue()}});
    QCoro::Task<JSONValue> call = agentCall(engine, put, agentPath(agentID), body);
    co_await std::move(call);
}

QCoro::Task<QString> newAgentURL(SyncEngine& engine, QString agentID)
{
    QCoro::Task<JSONValue> call =
        agentCall(engine, post, RequestPath::make({QStringLiteral("agents"), agentID, QStringLiteral("mcp_url")}));
    const JSONValue reply = co_await std::move(call);
    // The address sits one level down, as {"mcp_url": {"url": ...}}. A plain string under
    // "mcp_url" therefore reads as empty, unlike in the reply to createAgent, where the string
    // itself is the address.
    const std::optional<JSONValue> address = reply[QStringLiteral("mcp_url")];
    co_return address ? ReplyValues::text(*address, QStringLiteral("url")) : QString();
}

QCoro::Task<AgentToken> agentToken(SyncEngine& engine, QString agentID)
{
    QCoro::Task<JSONValue> call =
        agentCall(engine, post, RequestPath::make({QStringLiteral("agents"), agentID, QStringLiteral("token")}));
    const JSONValue reply = co_await std::move(call);
    co_return AgentToken::fromJSON(reply);
}

QCoro::Task<void> signOutAgent(SyncEngine& engine, QString agentID, QString signInID)
{
    QCoro::Task<JSONValue> call = agentCall(engine, del,
                RequestPath::make({QStringLiteral("agents"), agentID, QStringLiteral("sign_ins"), signInID}));
    co_await std::move(call);
}

QCoro::Task<void> deleteAgent(SyncEngine& engine, QString agentID)
{
    QCoro::Task<JSONValue> call = agentCall(engine, del, agentPath(agentID));
    co_await std::move(call);
}

} // namespace tf::agents
