/*
 * Words a to-do's due day, reminder and repeat for display, and picks the reminder proposed when
 * one is switched on. Days are text keys that begin with the year and times are "HH:mm" text, so
 * both are compared as plain strings. `summary` draws on the other helpers here: weekday names for
 * a weekly repeat, otherwise a date or an offset in days. A day key that cannot be read is shown
 * as it stands.
 */
#include "core/present/DatePattern.h"
#include "core/present/KeyNumbers.h"
#include "core/present/When.h"
#include "core/present/WhenKey.h"

#include <QCoreApplication>

namespace tf::When {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("When", text);
}

const QString nineAM = QStringLiteral("09:00");

QString weekdayName(const QString& day)
{
    static const char* const names[] = {
        "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    const auto w = weekday(day);
    // `weekday` counts from 1 for Sunday while the array counts from 0, so 4 gives names[3],
    // "Wednesday".
    return w ? tr(names[*w - 1]) : day;
}

bool isWeekly(const std::optional<QString>& type, const std::optional<std::int64_t>& interval)
{
    // A missing interval counts as 1; every second week is not weekly here, as a bare weekday name
    // would hide the skipped week.
    return type == QStringLiteral("week") && (!interval || *interval == 1);
}

QString at(const QString& dayPart, const QString& time)
{
    return tr("%1 at %2").arg(dayPart, time);
}

} // namespace

const std::vector<RepeatChoice>& repeatChoices()
{
    // Built on the first call and kept, so the labels stay in the language in use then. "Never"
    // must stay first: `repeatLabel` takes the front entry for a missing type.
    static const std::vector<RepeatChoice> choices{
        {tr("Never"), std::nullopt, std::nullopt},
        {tr("Daily"), QStringLiteral("day"), 1},
        {tr("Weekly"), QStringLiteral("week"), 1},
        {tr("Every 2 weeks"), QStringLiteral("week"), 2},
        {tr("Monthly"), QStringLiteral("month"), 1},
        {tr("Yearly"), QStringLiteral("year"), 1},
    };
    return choices;
}

const std::vector<std::pair<QString, std::int64_t>>& offsetChoices()
{
    static const std::vector<std::pair<QString, std::int64_t>> choices{
        {tr("Same day"), 0},
        {tr("1 day before"), -1},
        {tr("2 days before"), -2},
        {tr("1 week before"), -7},
    };
    return choices;
}

const std::array<QString, 3>& quickTimes()
{
    static const std::array<QString, 3> times{QStringLiteral("09:00"), QStringLiteral("12:00"), QStringLiteral("18:00")};
    return times;
}

QString repeatLabel(const std::optional<QString>& type, const std::optional<std::int64_t>& interval)
{
    if (!type)
        return repeatChoices().front().label;
    const std::int64_t n = interval.value_or(1);
    for (const RepeatChoice& choice : repeatChoices()) {
        if (choice.type == type && choice.interval == n)
            return choice.label;
    }
    // Reached only by pairs not in the choices: "day" with 3 gives "Every 3 days". The plural is
    // made by adding an s to the stored type.
    return tr("Every %1 %2s").arg(n).arg(*type);
}

QString offsetWords(std::int64_t offset)
{
    if (offset == -7)
        return tr("1 week before");
    if (offset == 0)
        return tr("Same day");
    if (offset == -1)
        return tr("1 day before");
    if (offset < 0)
        return tr("%1 days before").arg(0 - static_cast<std::uint64_t>(offset)); // no overflow at the lowest value
    if (offset == 1)
        return tr("1 day after");
    return tr("%1 days after").arg(offset);
}

Summary switchOn(const std::optional<QString>& due, const QString& today, const QString& now)
{
    const std::int64_t h = KeyNumbers::integer(QStringView(now).left(2)).value_or(0);
    const QString tomorrow = shift(today, 1);
    if (!due || *due < today)
        return Fixed{tomorrow, nineAM};
    if (*due > today)
        return Relative{0, nineAM};
    if (now < nineAM)
        return Relative{0, nineAM};
    // The next full hour, still today: "14:35" gives "15:00", and exactly "09:00" gives "10:00".
    // The last one offered is "22:00", from 21:59 at the latest; from 22:00 on the reminder moves
    // to tomorrow morning, so the hour never reaches 24.
    if (h <= 21)
        return Relative{0, QString::asprintf("%02d:00", static_cast<int>(h + 1))};
    return Fixed{tomorrow, nineAM};
}

QString heading(const std::optional<QString>& due, const QString& today, bool reminder)
{
    if (!due)
        return reminder ? tr("Reminder") : tr("When");
    if (*due == today)
        return tr("Due Today");
    return tr("Due %1").arg(shortDate(*due, today));
}

QString compactHeading(const std::optional<QString>& due, const QString& today, bool reminder)
{
    if (!due || *due == today)
        return heading(due, today, reminder);
    return tr("Due %1").arg(compactDate(*due, today));
}

namespace {

QString dateIn(const QString& day, const QString& today, QStringView thisYear, QStringView otherYear)
{
    const auto date = readKey(day);
    if (!date)
        return day;
    const bool sameYear = day.left(4) == today.left(4);
    // Midnight is both built and formatted in UTC; with a local zone on one side only, the day
    // shown could slip to the one before or after.
    return DatePattern::fixed(sameYear ? thisYear : otherYear, QDateTime(*date, QTime(0, 0), QTimeZone::utc()),
        QTimeZone::utc());
}

} // namespace

QString shortDate(const QString& day, const QString& today)
{
    return dateIn(day, today, u"EEE, MMM d", u"EEE, MMM d, yyyy");
}

QString compactDate(const QString& day, const QString& today)
{
    return dateIn(day, today, u"MMM d", u"MMM d, yyyy");
}

QString summary(const Summary& summary, const std::optional<QString>& due, const std::optional<QString>& recurrenceType,
    const std::optional<std::int64_t>& recurrenceInterval, const QString& today)
{
    const bool weekly = isWeekly(recurrenceType, recurrenceInterval);
    if (const auto* fixed = std::get_if<Fixed>(&summary)) {
        const QString dayPart = weekly ? tr("Every %1").arg(weekdayName(fixed->day)) : shortDate(fixed->day, today);
        return at(dayPart, fixed->time);
    }
    if (const auto* relative = std::get_if<Relative>(&summary)) {
        // A weekday can be named only by counting from a due day: due on a Wednesday with offset
        // -1 gives "Every Tuesday". Without a due day even a weekly repeat falls back to the
        // offset's words.
        const QString dayPart = weekly && due ? tr("Every %1").arg(weekdayName(shift(*due, relative->dayOffset)))
                                              : offsetWords(relative->dayOffset);
        return at(dayPart, relative->time);
    }
    return tr("Off");
}

} // namespace tf::When
