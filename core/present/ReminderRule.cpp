#include "core/present/ReminderRule.h"

#include "core/model/values/LocalTime.h"
#include "core/present/KeyNumbers.h"
#include "core/present/When.h"
#include "core/present/WhenKey.h"

#include <QRegularExpression>

#include <cstdlib>

namespace tf::ReminderRule {

namespace {

// Beyond this many minutes either way a wall time names no day we can hold.
constexpr std::int64_t maxWallMinutes = 1'000'000'000;

// The instant of the clocks' jump forward on `day`, when `wantedMinutes`
// falls into the hour (or whatever span) they skip.
std::optional<QDateTime> skippedBy(const QDate& day, const QDateTime& dayStart, std::int64_t wantedMinutes,
    const QTimeZone& zone)
{
    const QTimeZone::OffsetData next = zone.nextTransition(dayStart);
    if (!next.atUtc.isValid())
        return std::nullopt;
    const QDateTime jump = next.atUtc.toUTC();
    const QDateTime localJump = jump.toTimeZone(zone);
    if (localJump.date() != day)
        return std::nullopt;
    const int before = zone.offsetFromUtc(jump.addSecs(-1));
    const int after = next.offsetFromUtc;
    if (!(before < after))
        return std::nullopt;
    const std::int64_t n = localJump.time().hour() * 60 + localJump.time().minute();
    const std::int64_t gap = (after - before) / 60;
    if (wantedMinutes < n && wantedMinutes >= n - gap)
        return jump;
    return std::nullopt;
}

} // namespace

QString iso(const QDateTime& instant)
{
    const QDateTime utc = instant.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02dZ", d.year(), d.month(), d.day(), t.hour(), t.minute(),
        t.second());
}

std::optional<QDateTime> parseInstant(const QString& text)
{
    static const QRegularExpression form(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d+))?(?:(Z)|([+-])(\\d{2}):(\\d{2}))$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const auto number = [&](int group) { return m.captured(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    const int hour = number(4), minute = number(5), second = number(6);
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const int ms = m.captured(7).isEmpty() ? 0 : (m.captured(7) + QStringLiteral("00")).left(3).toInt();
    int offset = 0;
    if (m.captured(8).isEmpty()) {
        const int offsetHours = number(10), offsetMinutes = number(11);
        if (offsetHours > 23 || offsetMinutes > 59)
            return std::nullopt;
        offset = (offsetHours * 60 + offsetMinutes) * 60 * (m.captured(9) == QLatin1String("-") ? -1 : 1);
    }
    const QDateTime wall(date, QTime(hour, minute, second, ms), QTimeZone::utc());
    return wall.addSecs(-offset);
}

std::optional<QDateTime> at(const QString& day, const QString& time, const QTimeZone& zone)
{
    const std::vector<std::int64_t> dayNumbers = KeyNumbers::read(day, QLatin1Char('-'));
    const std::vector<std::int64_t> timeNumbers = KeyNumbers::read(time, QLatin1Char(':'));
    if (dayNumbers.size() < 3 || timeNumbers.empty())
        return std::nullopt;
    const std::int64_t hour = timeNumbers[0];
    const std::int64_t minute = timeNumbers.size() > 1 ? timeNumbers[1] : 0;
    if (std::llabs(hour) > maxWallMinutes / 60 || std::llabs(minute) > maxWallMinutes)
        return std::nullopt;
    const std::optional<QDate> date = When::readKey(day);
    if (!date)
        return std::nullopt;
    const std::int64_t wanted = hour * 60 + minute;

    const QDateTime dayStart = LocalTime::resolve(*date, QTime(0, 0), zone);
    if (const auto jump = skippedBy(*date, dayStart, wanted, zone))
        return jump;
    // Hours and minutes out of range roll over onto the next days.
    const QDateTime wall = QDateTime(*date, QTime(0, 0), QTimeZone::utc()).addSecs(wanted * 60);
    if (!wall.isValid())
        return dayStart;
    return LocalTime::resolve(wall.date(), wall.time(), zone);
}

std::optional<QDateTime> resolve(const QString& due, std::int64_t dayOffset, const QString& time, const QTimeZone& zone)
{
    return at(When::shift(due, dayOffset), time, zone);
}

std::optional<QDateTime> effectiveDate(const ReminderRecord& reminder, const std::optional<QString>& due)
{
    if (reminder.isRelative() && due && reminder.timeZone) {
        const QTimeZone zone(reminder.timeZone->toUtf8());
        if (zone.isValid()) {
            // A local time that names no time falls back to the stored instant.
            if (const auto instant = resolve(*due, *reminder.dayOffset, *reminder.localTime, zone))
                return instant;
        }
    }
    return parseInstant(reminder.remindAt);
}

} // namespace tf::ReminderRule

namespace tf::When {

Summary summary(const std::optional<ReminderRecord>& reminder, const QTimeZone& zone)
{
    if (!reminder)
        return Off{};
    if (reminder->isRelative())
        return Relative{*reminder->dayOffset, *reminder->localTime};
    const auto instant = ReminderRule::parseInstant(reminder->remindAt);
    if (!instant)
        return Off{};
    const QDateTime local = instant->toTimeZone(zone.isValid() ? zone : QTimeZone::utc());
    return Fixed{writeKey(local.date()), QString::asprintf("%02d:%02d", local.time().hour(), local.time().minute())};
}

} // namespace tf::When
