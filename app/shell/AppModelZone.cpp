/*
 * Resolves the zone afresh on each call: the source's ID if it names a valid zone, otherwise the
 * system's.
 */
#include "app/shell/AppModel.h"

namespace tf::app {

QTimeZone AppModel::timeZone() const
{
    if (sources_.timeZoneID) {
        const QTimeZone zone(sources_.timeZoneID().toUtf8());
        if (zone.isValid()) {
            return zone;
        }
    }
    return QTimeZone::systemTimeZone();
}

} // namespace tf::app
