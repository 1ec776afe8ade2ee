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
    for (auto it = unwritten_.cbegin(); it != unwritten_.cend(); ++it)
        h.execute(QStringLiteral("UPDATE devices SET last_used_at = max(last_used_at, ?) WHERE id = ?"),
            {WireTime::format(it.value()), it.key()});
    unwritten_.clear();
}

} // namespace tf::server
