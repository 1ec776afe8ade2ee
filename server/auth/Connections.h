#pragma once

#include "server/request/Caller.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tf::sql {
class Handle;
}

namespace tf::server {

class DeviceUse;

// Connection tokens: what an agent program or another app signs in with.
// Each acts as its account (mode "self") or as one of the account's agents
// (mode "agent") with a set of scopes, and is stored only as its SHA-256.
namespace Connections {

void createTables(sql::Handle& h);

// Every scope a new connection holds, in the order they are listed.
const QStringList& allScopes();

struct Connection {
    QString id;
    QString ownerId; // the account the connection belongs to
    QString actorId; // whom it acts as: the owner, or one of its agents
    QString mode;    // "self" or "agent"
    QString name;
    QStringList scopes;
    QString createdAt;
    QString lastUsedAt;
};

struct Issued {
    QString id;
    QString token;
};

// A new connection with every scope and a fresh token.
Issued add(sql::Handle& h, const QString& ownerId, const QString& actorId, const QString& name, const QDateTime& now);
// The same for a token the program made itself, known only by its hash (a
// device sign-in); returns the connection's id.
QString addHashed(sql::Handle& h, const QString& ownerId, const QString& actorId, const QString& name, const QDateTime& now,
    const QString& tokenHash);

// The caller a live connection token acts as, its use noted in `use`.
std::optional<Caller> authenticate(sql::Handle& h, DeviceUse& use, const QByteArray& token, const QDateTime& now);

std::optional<Connection> find(sql::Handle& h, const QString& id);
// The live connections of an account, oldest first.
std::vector<Connection> ofOwner(sql::Handle& h, const QString& ownerId);
// The live connections acting as `actorId`, oldest first.
std::vector<Connection> actingAs(sql::Handle& h, const QString& actorId);

void removeScope(sql::Handle& h, const QString& id, const QString& scope);
void revoke(sql::Handle& h, const QString& id);

// The connection's last use: the stored one or a later one held in memory.
QString lastUsed(const DeviceUse& use, const Connection& c);

} // namespace Connections

} // namespace tf::server
