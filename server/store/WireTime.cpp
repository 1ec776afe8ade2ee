/*
 * Writes a time as UTC text with milliseconds, whatever its zone.
 */
#include "server/store/WireTime.h"

namespace tf::server::WireTime {

QString format(const QDateTime& time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

} // namespace tf::server::WireTime
