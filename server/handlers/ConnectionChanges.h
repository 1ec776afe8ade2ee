#pragma once

#include "server/auth/Connections.h"

#include <QDateTime>
#include <QString>

namespace tf::sql {
class Handle;
}

namespace tf::server {

class ApiCall;

// What every change of a connection owes its account: a security event,
// the account message, and for a revoked or narrowed one the close of its
// open sockets (they sign in again and are held to what is left).
namespace ConnectionChanges {

// Makes a connection acting as `actorId` and records it.
Connections::Issued add(ApiCall& call, const QString& ownerId, const QString& actorId, const QString& name);
// The same for a token known by its hash; returns the connection's id.
QString addHashed(sql::Handle& h, const QString& ownerId, const QString& actorId, const QString& name, const QDateTime& now,
    const QString& tokenHash);
void removeScope(ApiCall& call, const Connections::Connection& c, const QString& scope);
void revoke(ApiCall& call, const Connections::Connection& c);
// Every connection acting as `actorId` or belonging to it.
void revokeAllOf(ApiCall& call, const QString& userId);

} // namespace ConnectionChanges

} // namespace tf::server
