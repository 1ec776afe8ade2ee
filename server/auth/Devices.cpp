/*
 * Signs devices in, turns a request's token into its caller and withdraws tokens. authenticate
 * serves both kinds of token: one that matches no live device is passed on to Connections. Uses
 * are only noted in DeviceUse, which also answers the idle check before the row's own time is
 * considered. Revoking flags the device row but deletes its push rows.
 */
#include "server/auth/Devices.h"

#include "core/model/values/UUIDv7.h"
#include "platform/sql/Handle.h"
#include "server/auth/Connections.h"
#include "server/auth/DeviceUse.h"
#include "server/auth/Secrets.h"
#include "server/auth/SecurityEvents.h"
#include "server/store/WireTime.h"

namespace tf::server::Devices {

void createTables(sql::Handle& h)
{
    // Keyed by device and token together, `push_devices` lets a device have several push tokens
    // but holds each pair once. No foreign key ties it to `devices`, so revoke has to clear it.
    h.executeScript(QStringLiteral(
        // Session tokens, stored only as hashes.
        "CREATE TABLE devices (id TEXT PRIMARY KEY NOT NULL, user_id TEXT NOT NULL, token_hash TEXT NOT NULL UNIQUE,"
        " name TEXT NOT NULL, created_at TEXT NOT NULL, last_used_at TEXT NOT NULL, revoked INTEGER NOT NULL DEFAULT 0);"
        "CREATE INDEX devices_user ON devices (user_id);"
        "CREATE TABLE push_devices (device_id TEXT NOT NULL, token TEXT NOT NULL, platform TEXT NOT NULL,"
        " environment TEXT NOT NULL, bundle_id TEXT NOT NULL, PRIMARY KEY (device_id, token));"));
}

Issued signIn(sql::Handle& h, const QString& userId, const QString& name, const QDateTime& now)
{
    Issued out{UUIDv7::generate(now), Secrets::newToken()};
    const QString at = WireTime::format(now);
    h.execute(QStringLiteral("INSERT INTO devices (id, user_id, token_hash, name, created_at, last_used_at) "
                             "VALUES (?, ?, ?, ?, ?, ?)"),
        {out.deviceId, userId, Secrets::hash(out.token.toUtf8()), name, at, at});
    SecurityEvents::record(h, userId, QStringLiteral("sign_in"), QStringLiteral("Signed in on %1").arg(name), now);
    return out;
}

std::optional<Caller> authenticate(sql::Handle& h, DeviceUse& use, const QByteArray& token, const QDateTime& now)
{
    if (token.isEmpty())
        return std::nullopt;
    auto row = h.queryOne(QStringLiteral("SELECT id, user_id, last_used_at FROM devices WHERE token_hash = ? AND revoked = 0"),
        {Secrets::hash(token)});
    // A revoked device's token gets here too, and finds nothing unless a live connection has the
    // same hash.
    if (!row)
        return Connections::authenticate(h, use, token, now);
    const QString deviceId = row->text(QStringLiteral("id"));
    // A long unused token stops here; its row is signed out when the
    // account's devices are next listed. A use held in memory is never
    // older than the stored one, so a recent one spares parsing the row's.
    auto idle = [&now](const QDateTime& at) { return !at.isValid() || at.msecsTo(now) > maxIdleMs; };
    // Without a held use the first check sees an invalid time, which counts as idle, and the
    // stored time decides. Exactly 90 days (7,776,000,000 ms) still passes; one millisecond more
    // is refused.
    if (idle(use.lastUsed(deviceId, {}))
        && idle(use.lastUsed(deviceId, QDateTime::fromString(row->text(QStringLiteral("last_used_at")), Qt::ISODateWithMs))))
        return std::nullopt;
    Caller caller;
    caller.userId = row->text(QStringLiteral("user_id"));
    caller.deviceId = deviceId;
    // Noted only after the idle check: noting a refused token would make it look recently used and
    // let the next request in.
    use.note(deviceId, now);
    return caller;
}

void revoke(sql::Handle& h, const QString& deviceId)
{
    h.execute(QStringLiteral("UPDATE devices SET revoked = 1 WHERE id = ?"), {deviceId});
    h.execute(QStringLiteral("DELETE FROM push_devices WHERE device_id = ?"), {deviceId});
}

QStringList revokeAll(sql::Handle& h, const QString& userId)
{
    QStringList ids;
    // All ids are gathered before the first update, so the rows are not changed while they are
    // being read. Devices revoked earlier are not in the result.
    for (const sql::Row& row : h.query(QStringLiteral("SELECT id FROM devices WHERE user_id = ? AND revoked = 0"), {userId}))
        ids << row.text(QStringLiteral("id"));
    for (const QString& id : std::as_const(ids))
        revoke(h, id);
    return ids;
}

} // namespace tf::server::Devices
