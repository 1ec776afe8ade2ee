#include "extensions/widget/WidgetDay.h"

#include "core/store/DayKey.h"

namespace tf::widget::WidgetDay {

QString todayKey(const QDateTime& now, const QTimeZone& zone)
{
    return DayKey::localDate(now, 0, zone);
}

QDateTime nextMidnight(const QDateTime& now, const QTimeZone& zone)
{
    const QDate tomorrow = now.toTimeZone(zone).date().addDays(1);
    // Where the day begins after a skipped midnight, startOfDay finds the
    // first moment that exists.
    return tomorrow.startOfDay(zone).toUTC();
}

} // namespace tf::widget::WidgetDay
