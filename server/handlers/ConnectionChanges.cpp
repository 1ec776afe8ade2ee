/*
 * Changes connections and carries out what follows from each change. Additions write a security
 * event to the owner's account; removals also close the connection's sockets and notify the
 * account. revokeAllOf sends each connection through revoke, so a mass removal has the same
 * effects as a single one. addHashed works from a bare database handle, so it records the event
 * but sends no account message.
 */
#include "server/handlers/ConnectionChanges.h"

#include "server/api/ApiCall.h"
#include "server/api/ServerContext.h"
#include "server/auth/SecurityEvents.h"
#include "server/model/Accounts.h"

namespace tf::server::ConnectionChanges {

namespace {

// The hook is optional. It takes connection ids here and device ids in the device routes.
void closeSockets(ApiCall& call, const QString& connectionId)
{
    if (call.server.closeDevice)
        call.server.closeDevice(connectionId);
}

QString described(sql::Handle& h, const Connections::Connection& c)
{
    if (c.mode == QLatin1String("self"))
        return c.name;
    // A connection "Editor" acting as "Scout" reads "Editor as Scout". Passing both values in one
    // arg() call keeps a "%2" inside a name from being replaced.
    return QStringLiteral("%1 as %2").arg(c.name, Accounts::nameOf(h, c.actorId));
}

void recordAdded(sql::Handle& h, const QString& connectionId, const QDateTime& now)
{
    // Reads the new row back for its owner and mode; if it isn't found, no event is written.
    if (auto c = Connections::find(h, connectionId))
        SecurityEvents::record(h, c->ownerId, QStringLiteral("connection_added"),
            QStringLiteral("Connected %1").arg(described(h, *c)), now);
}

} // namespace

Connections::Issued add(ApiCall& call, const QString& ownerId, const QString& actorId, const QString& name)
{
    const Connections::Issued issued = Connections::add(call.h, ownerId, actorId, name, call.now);
    recordAdded(call.h, issued.id, call.now);
    call.notifyAccount(ownerId);
    return issued;
}

QString addHashed(sql::Handle& h, const QString& ownerId, const QString& actorId, const QString& name, const QDateTime& now,
    const QString& tokenHash)
{
    const QString id = Connections::addHashed(h, ownerId, actorId, name, now, tokenHash);
    recordAdded(h, id, now);
    return id;
}

void removeScope(ApiCall& call, const Connections::Connection& c, const QString& scope)
{
    // Removing a scope that is already gone has no effect: no event, no closed sockets, no
    // message.
    if (!c.scopes.contains(scope))
        return;
    Connections::removeScope(call.h, c.id, scope);
    SecurityEvents::record(call.h, c.ownerId, QStringLiteral("connection_removed"),
        QStringLiteral("Removed %1 from %2").arg(scope, described(call.h, c)), call.now);
    closeSockets(call, c.id);
    call.notifyAccount(c.ownerId);
}

void revoke(ApiCall& call, const Connections::Connection& c)
{
    Connections::revoke(call.h, c.id);
    SecurityEvents::record(call.h, c.ownerId, QStringLiteral("connection_removed"),
        QStringLiteral("Disconnected %1").arg(described(call.h, c)), call.now);
    closeSockets(call, c.id);
    call.notifyAccount(c.ownerId);
}

void revokeAllOf(ApiCall& call, const QString& userId)
{
    // This pass can include connections owned by other accounts; revoke writes each event to the
    // connection's owner, not to userId.
    for (const Connections::Connection& c : Connections::actingAs(call.h, userId))
        revoke(call, c);
    // Those acting as the account itself are gone already.
    for (const Connections::Connection& c : Connections::ofOwner(call.h, userId))
        revoke(call, c);
}

} // namespace tf::server::ConnectionChanges
