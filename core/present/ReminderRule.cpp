#include "core/present/ReminderRule.h"

#include "core/model/values/LocalTime.h"
#include "core/present/KeyNumbers.h"
#include "core/present/When.h"
#include "core/present/WhenKey.h"

#include <QStringView>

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

// The pieces of an internet date-time, read by hand: the activity reads
// thousands of stamps at a time. Digits are ASCII digits only.
struct InstantText {
    QStringView text;

    bool isAt(qsizetype at, char16_t c) const { return at < text.size() && text[at] == c; }
    bool isDigitAt(qsizetype at) const { return at < text.size() && text[at] >= u'0' && text[at] <= u'9'; }

    // The `count` digits at `at` as a number; -1 when one is not a digit.
    int number(qsizetype at, qsizetype count) const
    {
        int n = 0;
        for (qsizetype i = at; i < at + count; ++i) {
            if (!isDigitAt(i))
                return -1;
            n = n * 10 + (text[i].unicode() - u'0');
        }
        return n;
    }

    // Where the optional fraction at `at` (a dot and at least one digit) ends.
    qsizetype fractionEnd(qsizetype at) const
    {
        if (!isAt(at, u'.') || !isDigitAt(at + 1))
            return at;
        qsizetype end = at + 1;
        while (isDigitAt(end))
            ++end;
        return end;
    }

    // The fraction's first three digits as milliseconds, 0 without one;
    // none for a dot without digits.
    std::optional<int> millisecondsAt(qsizetype at) const
    {
        if (!isAt(at, u'.'))
            return 0;
        if (!isDigitAt(at + 1))
            return std::nullopt;
        const qsizetype end = fractionEnd(at);
        int ms = 0;
        for (qsizetype i = at + 1; i < at + 4; ++i)
            ms = ms * 10 + (i < end ? text[i].unicode() - u'0' : 0);
        return ms;
    }

    // "Z" or "+HH:MM" / "-HH:MM" ending the text, in seconds east of UTC.
    std::optional<int> offsetAt(qsizetype at) const
    {
        if (isAt(at, u'Z') && at + 1 == text.size())
            return 0;
        if (at + 6 != text.size() || !(isAt(at, u'+') || isAt(at, u'-')) || !isAt(at + 3, u':'))
            return std::nullopt;
        const int hours = number(at + 1, 2), minutes = number(at + 4, 2);
        if (hours < 0 || minutes < 0 || hours > 23 || minutes > 59)
            return std::nullopt;
        return (hours * 60 + minutes) * 60 * (isAt(at, u'-') ? -1 : 1);
    }
};

} // namespace

QString iso(const QDateTime& instant)
{
    const QDateTime utc = instant.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    if (d.year() < 0 || d.year() > 9999) {
        return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02dZ", d.year(), d.month(), d.day(), t.hour(), t.minute(),
            t.second());
    }
    // Every reminder pass names each reminder by this text: written by hand,
    // it costs a fraction of a formatted print.
    char text[] = "0000-00-00T00:00:00Z";
    const auto put = [&text](int at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            text[at + i] = char('0' + value % 10);
    };
    put(0, d.year(), 4);
    put(5, d.month(), 2);
    put(8, d.day(), 2);
    put(11, t.hour(), 2);
    put(14, t.minute(), 2);
    put(17, t.second(), 2);
    return QString::fromLatin1(text, 20);
}

std::optional<QDateTime> parseInstant(const QString& text)
{
    InstantText in{QStringView(text)};
    // One line feed may close the text, as it always could.
    if (in.text.endsWith(u'\n'))
        in.text.chop(1);
    if (in.text.size() < 20 || !in.isAt(4, u'-') || !in.isAt(7, u'-') || !in.isAt(10, u'T') || !in.isAt(13, u':')
        || !in.isAt(16, u':'))
        return std::nullopt;
    const int year = in.number(0, 4), month = in.number(5, 2), day = in.number(8, 2);
    const int hour = in.number(11, 2), minute = in.number(14, 2), second = in.number(17, 2);
    const std::optional<int> ms = in.millisecondsAt(19);
    const std::optional<int> offset = in.offsetAt(in.fractionEnd(19));
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || !ms || !offset)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const QDateTime wall(date, QTime(hour, minute, second, *ms), QTimeZone::utc());
    return wall.addSecs(-*offset);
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
