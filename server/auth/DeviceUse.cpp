/*
 * Holds the newest use of each id in memory until write puts them all in the database.
 */
#include "server/auth/DeviceUse.h"

#include "platform/sql/Handle.h"
#include "server/store/WireTime.h"

namespace tf::server {

void DeviceUse::note(const QString& deviceId, const QDateTime& now)
{
    if (!deviceId.isEmpty())
        unwritten_.insert(deviceId, now);
}

QDateTime DeviceUse::lastUsed(const QString& deviceId, const QDateTime& stored) const
{
    const QDateTime held = unwritten_.value(deviceId);
    return held.isValid() && (!stored.isValid() || held > stored) ? held : stored;
}

void DeviceUse::write(sql::Handle& h)
{
    // Ids are UUIDs: one is a device's or a connection's, never both.
    for (auto it = unwritten_.cbegin(); it != unwritten_.cend(); ++it) {
        // The table without the id matches no row. max() compares texts, so the later time wins as
        // long as the wire format sorts by time.
        for (const QString& table : {QStringLiteral("devices"), QStringLiteral("connections")})
            h.execute(QStringLiteral("UPDATE %1 SET last_used_at = max(last_used_at, ?) WHERE id = ?").arg(table),
                {WireTime::format(it.value()), it.key()});
    }
    unwritten_.clear();
}

} // namespace tf::server
