/*
 * Serves an owner's agents over the v1 API: each handler reads its ApiCall, returns the JSON reply
 * and throws ApiFailure to refuse. The five handlers with an {id} in their path start with
 * AgentAccess::owned and work on the agent it returns, so nothing may be written before that call.
 * User rows change through call.change(), while the pickup setting and the MCP secret go through
 * Agents with call.h. Replies that describe an agent are built by AgentObject from what is stored
 * by then.
 */
#include "server/handlers/AgentRoutes.h"

#include "core/model/rules/AgentColor.h"
#include "core/model/values/UUIDv7.h"
#include "server/api/ApiCall.h"
#include "server/api/Router.h"
#include "server/api/ServerContext.h"
#include "server/handlers/AgentAccess.h"
#include "server/handlers/AgentDeletion.h"
#include "server/handlers/AgentObject.h"
#include "server/handlers/ConnectionChanges.h"
#include "server/model/Accounts.h"
#include "server/records/RecordValues.h"
#include "server/request/ApiFailure.h"
#include "server/store/RecordStore.h"

namespace tf::server::AgentRoutes {

namespace {

const QString kName = QStringLiteral("name");

// A body member that, when present, must be a text of `allowed`; empty
// when absent or null.
QString wordIn(const ApiCall& call, const QString& key, bool (*allowed)(const QString&))
{
    const JSONValue* v = call.body.find(key);
    // Null counts as absent, so a null assistant makes an agent without one and a null colour
    // leaves the colour alone.
    if (!v || v->isNull())
        return {};
    const auto word = v->stringValue();
    // A value that is no text fails like a word outside the choices. The match is exact: claude
    // passes, Claude is refused.
    if (!word || !allowed(*word))
        throw ApiFailure::invalidField(key, QStringLiteral("is not allowed"), QStringLiteral("That isn't a choice here"));
    return *word;
}

// A name as user names go: not empty, at most 255 characters.
QString checkedName(const JSONValue& value)
{
    const auto name = value.stringValue();
    if (!name || name->trimmed().isEmpty())
        throw ApiFailure::invalidField(kName, QStringLiteral("can't be empty"), QStringLiteral("A name can't be empty"));
    // The trimmed name is what gets checked and returned, so "  Scout " becomes Scout and outer
    // spaces don't count towards the limit.
    JSONValue::Object fields{{kName, name->trimmed()}};
    RecordValues::check(RecordKinds::user(), fields);
    return name->trimmed();
}

// An absent or empty server parameter falls back to the public address.
QString serverAddress(ApiCall& call)
{
    const auto given = call.text(QStringLiteral("server"));
    return given && !given->isEmpty() ? *given : call.server.options.effectivePublicUrl();
}

// Built on the public address whatever server the caller named. The secret is part of the path, so
// whoever has the address has the secret.
QString mcpUrl(ApiCall& call, const QString& secret)
{
    return call.server.options.effectivePublicUrl() + QStringLiteral("/mcp/") + secret;
}

JSONValue list(ApiCall& call)
{
    JSONValue::Array out;
    const QString server = serverAddress(call);
    for (const Agents::Agent& agent : Agents::ofOwner(call.h, call.caller.userId)) {
        JSONValue object = AgentObject::of(call, agent, server);
        // A null object is left out, so the client gets no empty entries.
        if (!object.isNull())
            out.push_back(std::move(object));
    }
    return JSONValue::object({{QStringLiteral("agents"), JSONValue(std::move(out))}});
}

JSONValue create(ApiCall& call)
{
    // Asked before the body is read: an agent gets 403 whatever it sent.
    if (Agents::find(call.h, call.caller.userId))
        throw ApiFailure::error(403, QStringLiteral("forbidden"), QStringLiteral("An agent can't make agents"));
    const JSONValue* given = call.body.find(kName);
    const QString name = given && !given->isNull() ? checkedName(*given) : QStringLiteral("Agent");
    const QString assistant = wordIn(call, QStringLiteral("assistant"), Agents::isAssistant);
    const QString agentId = UUIDv7::generate(call.now);
    Agents::create(call.change(), agentId, call.caller.userId, name, assistant);
    // The agent's row is stored before a secret and a first sign-in are made for its id.
    call.commit();
    const QString secret = Agents::renewMcpSecret(call.h, agentId, call.now);
    const Connections::Issued issued = ConnectionChanges::add(call, call.caller.userId, agentId, name);
    // Read back last, so the object already shows the connector and the first sign-in. Here
    // mcp_url is a plain text, while newMcpUrl wraps it in an object.
    return JSONValue::object({{QStringLiteral("agent"), AgentObject::of(call, *Agents::find(call.h, agentId), serverAddress(call))},
        {QStringLiteral("token"), issued.token}, {QStringLiteral("mcp_url"), mcpUrl(call, secret)}});
}

JSONValue update(ApiCall& call)
{
    const Agents::Agent agent = AgentAccess::owned(call, call.arg(0));
    const QString pickup = wordIn(call, QStringLiteral("pickup_from"), Agents::isPickup);
    const QString color = wordIn(call, QStringLiteral("agent_color"),
        [](const QString& w) { return AgentColor::fromRawValue(w).has_value(); });
    if (pickup.isEmpty() && color.isEmpty())
        throw ApiFailure::invalidField(QStringLiteral("pickup_from"), QStringLiteral("is missing"),
            QStringLiteral("Say what to change"));
    // Writing starts after both words have passed, so a bad colour can't leave a changed pickup
    // behind.
    if (!pickup.isEmpty())
        Agents::setPickup(call.h, agent.id, pickup);
    if (!color.isEmpty())
        call.change().update(RecordKinds::user(), agent.id, {{QStringLiteral("agent_color"), color}});
    call.notifyAccount(agent.ownerId);
    return JSONValue::Object{};
}

JSONValue newMcpUrl(ApiCall& call)
{
    const Agents::Agent agent = AgentAccess::owned(call, call.arg(0));
    const QString secret = Agents::renewMcpSecret(call.h, agent.id, call.now);
    call.notifyAccount(agent.ownerId);
    return JSONValue::object({{QStringLiteral("mcp_url"), JSONValue::object({{QStringLiteral("url"), mcpUrl(call, secret)}})}});
}

JSONValue token(ApiCall& call)
{
    const Agents::Agent agent = AgentAccess::owned(call, call.arg(0));
    const Connections::Issued issued =
        ConnectionChanges::add(call, agent.ownerId, agent.id, Accounts::nameOf(call.h, agent.id));
    return JSONValue::object({{QStringLiteral("token"), issued.token}, {QStringLiteral("profile"), QStringLiteral("agent:") + agent.id}});
}

JSONValue signOut(ApiCall& call)
{
    const Agents::Agent agent = AgentAccess::owned(call, call.arg(0));
    auto c = Connections::find(call.h, call.arg(1));
    // A sign-in of another agent answers like an unknown one, even when the same owner has both.
    if (!c || c->actorId != agent.id)
        throw ApiFailure::notFound();
    ConnectionChanges::revoke(call, *c);
    return JSONValue::Object{};
}

JSONValue remove(ApiCall& call)
{
    const Agents::Agent agent = AgentAccess::owned(call, call.arg(0));
    AgentDeletion::run(call, agent.id);
    // The agent was copied out before the deletion, so its ownerId still serves here.
    call.notifyAccount(agent.ownerId);
    return JSONValue::Object{};
}

} // namespace

void add(Router& v1)
{
    v1.get(QStringLiteral("/agents"), {{QStringLiteral("server"), Params::Type::Text}}, list);
    v1.post(QStringLiteral("/agents"), create);
    v1.put(QStringLiteral("/agents/{id}"), update);
    v1.del(QStringLiteral("/agents/{id}"), remove);
    v1.post(QStringLiteral("/agents/{id}/mcp_url"), newMcpUrl);
    v1.post(QStringLiteral("/agents/{id}/token"), token);
    v1.del(QStringLiteral("/agents/{id}/sign_ins/{sid}"), signOut);
}

} // namespace tf::server::AgentRoutes
