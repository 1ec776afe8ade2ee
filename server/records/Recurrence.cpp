/*
 * Works out when a repeating to-do is next due. today() gives the user's calendar day, and
 * nextDue() counts whole steps from the old due date until it passes that day.
 */
#include "server/records/Recurrence.h"

#include "platform/sql/Handle.h"

#include <QTimeZone>

#include <algorithm>

namespace tf::server::Recurrence {

namespace {

QDate step(const QDate& from, const QString& unit, qint64 steps)
{
    if (unit == QLatin1String("day"))
        return from.addDays(steps);
    if (unit == QLatin1String("week"))
        return from.addDays(steps * 7);
    // Qt shortens a day the target month lacks: 31 January plus one month is the last of February.
    if (unit == QLatin1String("month"))
        return from.addMonths(static_cast<int>(steps));
    if (unit == QLatin1String("year"))
        return from.addYears(static_cast<int>(steps));
    return {};
}

// Days in one step, at most: a first guess that never overshoots.
qint64 shortestStepDays(const QString& unit)
{
    if (unit == QLatin1String("week"))
        return 7;
    if (unit == QLatin1String("month"))
        return 28;
    if (unit == QLatin1String("year"))
        return 365;
    return 1;
}

} // namespace

QDate nextDue(const std::optional<QDate>& due, const QString& unit, int interval, const QDate& today)
{
    const QDate start = due && due->isValid() ? *due : today;
    const qint64 every = std::max(1, interval);
    // Also guards the last loop: a null date sorts before today, so that loop would never end.
    if (!step(start, unit, every).isValid())
        return {};
    const qint64 behind = std::max<qint64>(0, start.daysTo(today));
    // Whole steps that surely stay on or before today, then one at a time.
    qint64 k = std::max<qint64>(1, behind / (shortestStepDays(unit) * every) - 1);
    while (k > 1 && step(start, unit, k * every) > today)
        --k;
    // Counts from the start each time, so a short February doesn't turn later 31sts into 28ths.
    // Weekly and 20 days behind: k starts at 1 and ends at 3, which is tomorrow.
    QDate next = step(start, unit, k * every);
    while (next <= today)
        next = step(start, unit, ++k * every);
    return next;
}

QDate today(sql::Handle& h, const QString& userId, const QDateTime& now)
{
    auto zone = h.scalar(QStringLiteral("SELECT value FROM settings WHERE user_id = ? AND key = 'time_zone'"), {userId});
    if (zone && zone->text()) {
        const QTimeZone tz(zone->text()->toUtf8());
        if (tz.isValid())
            return now.toTimeZone(tz).date();
    }
    return now.toUTC().date();
}

} // namespace tf::server::Recurrence
