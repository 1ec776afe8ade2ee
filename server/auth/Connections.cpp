/*
 * Issues, looks up and withdraws the tokens in the `connections` table. Rows go in through
 * addHashed, which add also uses once it has made a token, and come back as Connection values
 * through fromRow. Revoking only sets a flag: the row stays, and the lookups here filter on
 * `revoked = 0`. Authenticating writes nothing to the table; the use goes to DeviceUse, and
 * lastUsed merges it with the stored time.
 */
#include "server/auth/Connections.h"

#include "core/model/values/UUIDv7.h"
#include "platform/sql/Handle.h"
#include "server/auth/DeviceUse.h"
#include "server/auth/Secrets.h"
#include "server/store/WireTime.h"

namespace tf::server::Connections {

namespace {

// fromRow reads these by name, so a column it needs must be listed here. The token hash is left
// out, so a Connection never carries it.
const QString columns = QStringLiteral("id, owner_id, actor_id, mode, name, scopes, created_at, last_used_at");

Connection fromRow(const sql::Row& row)
{
    Connection c;
    c.id = row.text(QStringLiteral("id"));
    c.ownerId = row.text(QStringLiteral("owner_id"));
    c.actorId = row.text(QStringLiteral("actor_id"));
    c.mode = row.text(QStringLiteral("mode"));
    c.name = row.text(QStringLiteral("name"));
    // Skipping empty parts turns an empty text into no scopes at all, not into one scope with an
    // empty name.
    c.scopes = row.text(QStringLiteral("scopes")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    c.createdAt = row.text(QStringLiteral("created_at"));
    c.lastUsedAt = row.text(QStringLiteral("last_used_at"));
    return c;
}

// `column` is pasted into the SQL because a placeholder cannot stand for a column name: pass only
// fixed names, as ofOwner and actingAs do. `value` is bound.
std::vector<Connection> live(sql::Handle& h, const QString& column, const QString& value)
{
    std::vector<Connection> out;
    for (const sql::Row& row : h.query(QStringLiteral("SELECT %1 FROM connections WHERE %2 = ? AND revoked = 0"
                                                      " ORDER BY created_at, rowid")
                                           .arg(columns, column),
             {value}))
        out.push_back(fromRow(row));
    return out;
}

} // namespace

void createTables(sql::Handle& h)
{
    // Revoked rows keep their unique hash, so a revoked token cannot be registered again.
    h.executeScript(QStringLiteral(
        "CREATE TABLE connections (id TEXT PRIMARY KEY NOT NULL, owner_id TEXT NOT NULL, actor_id TEXT NOT NULL,"
        " mode TEXT NOT NULL, token_hash TEXT NOT NULL UNIQUE, name TEXT NOT NULL, scopes TEXT NOT NULL,"
        " created_at TEXT NOT NULL, last_used_at TEXT NOT NULL, revoked INTEGER NOT NULL DEFAULT 0);"
        "CREATE INDEX connections_owner ON connections (owner_id);"
        "CREATE INDEX connections_actor ON connections (actor_id);"));
}

const QStringList& allScopes()
{
    static const QStringList scopes{QStringLiteral("tf:read"), QStringLiteral("tf:write"), QStringLiteral("tf:share")};
    return scopes;
}

Issued add(sql::Handle& h, const QString& ownerId, const QString& actorId, const QString& name, const QDateTime& now)
{
    const QString token = Secrets::newToken();
    // The plain token exists only in this result; the table gets its hash, so it cannot be shown
    // again later.
    return Issued{addHashed(h, ownerId, actorId, name, now, Secrets::hash(token.toUtf8())), token};
}

QString addHashed(sql::Handle& h, const QString& ownerId, const QString& actorId, const QString& name, const QDateTime& now,
    const QString& tokenHash)
{
    const QString id = UUIDv7::generate(now);
    const QString at = WireTime::format(now);
    // Derived from the two ids, so the mode cannot contradict them.
    const QString mode = actorId == ownerId ? QStringLiteral("self") : QStringLiteral("agent");
    h.execute(QStringLiteral("INSERT INTO connections (id, owner_id, actor_id, mode, token_hash, name, scopes, created_at,"
                             " last_used_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {id, ownerId, actorId, mode, tokenHash, name, allScopes().join(QLatin1Char(' ')), at, at});
    return id;
}

std::optional<Caller> authenticate(sql::Handle& h, DeviceUse& use, const QByteArray& token, const QDateTime& now)
{
    auto row = h.queryOne(QStringLiteral("SELECT %1 FROM connections WHERE token_hash = ? AND revoked = 0").arg(columns),
        {Secrets::hash(token)});
    if (!row)
        return std::nullopt;
    const Connection c = fromRow(*row);
    Caller caller;
    // The request runs as the actor, so for an "agent" connection this is the agent and not the
    // owner.
    caller.userId = c.actorId;
    caller.deviceId = c.id;
    caller.scopes = c.scopes;
    caller.allScopes = false;
    caller.via = QStringLiteral("oauth:") + c.id;
    // Kept in memory until DeviceUse::write. Unlike a device session, a connection has no idle
    // limit here.
    use.note(c.id, now);
    return caller;
}

std::optional<Connection> find(sql::Handle& h, const QString& id)
{
    auto row = h.queryOne(QStringLiteral("SELECT %1 FROM connections WHERE id = ? AND revoked = 0").arg(columns), {id});
    return row ? std::optional<Connection>(fromRow(*row)) : std::nullopt;
}

std::vector<Connection> ofOwner(sql::Handle& h, const QString& ownerId)
{
    return live(h, QStringLiteral("owner_id"), ownerId);
}

std::vector<Connection> actingAs(sql::Handle& h, const QString& actorId)
{
    return live(h, QStringLiteral("actor_id"), actorId);
}

void removeScope(sql::Handle& h, const QString& id, const QString& scope)
{
    auto c = find(h, id);
    if (!c)
        return;
    // Taking "tf:write" from "tf:read tf:write tf:share" leaves "tf:read tf:share"; a scope it
    // does not hold changes nothing.
    c->scopes.removeAll(scope);
    h.execute(QStringLiteral("UPDATE connections SET scopes = ? WHERE id = ?"), {c->scopes.join(QLatin1Char(' ')), id});
}

void revoke(sql::Handle& h, const QString& id)
{
    h.execute(QStringLiteral("UPDATE connections SET revoked = 1 WHERE id = ?"), {id});
}

QString lastUsed(const DeviceUse& use, const Connection& c)
{
    return WireTime::format(use.lastUsed(c.id, QDateTime::fromString(c.lastUsedAt, Qt::ISODateWithMs)));
}

} // namespace tf::server::Connections
