/*
 * Lets an account list its connections, narrow one or disconnect it. The two changing handlers
 * load the connection through own, which enforces ownership, and leave the change and its side
 * effects to ConnectionChanges. The listing also returns the account's MCP address, derived on
 * each request.
 */
#include "server/handlers/ConnectionRoutes.h"

#include "server/api/ApiCall.h"
#include "server/api/Router.h"
#include "server/api/ServerContext.h"
#include "server/auth/Secrets.h"
#include "server/handlers/ConnectionChanges.h"
#include "server/model/Accounts.h"
#include "server/request/ApiFailure.h"

namespace tf::server::ConnectionRoutes {

namespace {

// The caller's own connection (any other id is unknown to it).
Connections::Connection own(ApiCall& call)
{
    auto c = Connections::find(call.h, call.arg(0));
    // A missing connection and someone else's give the same 404, so a caller can't learn which ids
    // exist.
    if (!c || c->ownerId != call.caller.userId)
        throw ApiFailure::notFound();
    return *c;
}

JSONValue listed(ApiCall& call, const Connections::Connection& c)
{
    JSONValue::Array scopes;
    for (const QString& scope : c.scopes)
        scopes.push_back(scope);
    // The last use is worked out from the server's deviceUse together with the connection, not
    // taken from a plain field like created_at.
    return JSONValue::object({{QStringLiteral("id"), c.id}, {QStringLiteral("name"), c.name}, {QStringLiteral("mode"), c.mode},
        {QStringLiteral("actor"), Accounts::nameOf(call.h, c.actorId)}, {QStringLiteral("actor_id"), c.actorId},
        {QStringLiteral("scopes"), JSONValue(std::move(scopes))}, {QStringLiteral("created_at"), c.createdAt},
        {QStringLiteral("last_used_at"), Connections::lastUsed(call.server.deviceUse, c)}});
}

JSONValue list(ApiCall& call)
{
    JSONValue::Array out;
    for (const Connections::Connection& c : Connections::ofOwner(call.h, call.caller.userId))
        out.push_back(listed(call, c));
    // The account's address stays the same without being stored: it is
    // keyed by the server's secret key.
    const QString secret = Secrets::keyedHash(call.server.codeKey, QStringLiteral("mcp"), call.caller.userId, {});
    return JSONValue::object({{QStringLiteral("url"), call.server.options.effectivePublicUrl() + QStringLiteral("/mcp/") + secret},
        {QStringLiteral("connections"), JSONValue(std::move(out))}});
}

JSONValue removeScope(ApiCall& call)
{
    const Connections::Connection c = own(call);
    const auto scope = call.text(QStringLiteral("remove"));
    // tf:read can't be taken away here; ending all access is what disconnect is for. A missing
    // field is refused the same way. Ownership was checked first, so a foreign id gives 404 even
    // with a bad body.
    if (!scope || (*scope != QLatin1String("tf:write") && *scope != QLatin1String("tf:share")))
        throw ApiFailure::invalidField(QStringLiteral("remove"), QStringLiteral("is not allowed"),
            QStringLiteral("Only Write or Sharing can be removed"));
    // An allowed scope that the connection no longer holds still answers with success, and nothing
    // changes.
    ConnectionChanges::removeScope(call, c, *scope);
    return JSONValue::Object{};
}

JSONValue disconnect(ApiCall& call)
{
    ConnectionChanges::revoke(call, own(call));
    return JSONValue::Object{};
}

} // namespace

void add(Router& v1)
{
    v1.get(QStringLiteral("/connections"), {}, list);
    v1.put(QStringLiteral("/connections/{id}"), removeScope);
    v1.del(QStringLiteral("/connections/{id}"), disconnect);
}

} // namespace tf::server::ConnectionRoutes
