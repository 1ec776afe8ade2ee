/*
 * Turns day keys and reminder instants into the words shown for a to-do. Keys are first compared
 * as text for the nearby days, then parsed and counted in calendar days, and the remaining dates
 * are written through DatePattern with a small cache per thread. summary() builds on shortLabel()
 * for both the due day and the reminder's day.
 */
#include "core/present/DueLabel.h"

#include "core/present/DatePattern.h"
#include "core/store/DayKey.h"

#include <QCoreApplication>
#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace tf {

QString rawValue(DueTone tone)
{
    switch (tone) {
    case DueTone::overdue:
        return QStringLiteral("overdue");
    case DueTone::today:
        return QStringLiteral("today");
    case DueTone::later:
        break;
    }
    return QStringLiteral("later");
}

// Matching is exact and case-sensitive, so "Today" gives nothing.
std::optional<DueTone> dueToneFromRawValue(const QString& raw)
{
    for (DueTone tone : {DueTone::overdue, DueTone::today, DueTone::later}) {
        if (raw == rawValue(tone))
            return tone;
    }
    return std::nullopt;
}

namespace DueLabel {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("DueLabel", text);
}

// A day key of exactly "yyyy-MM-dd" naming a real Gregorian day.
std::optional<QDate> parse(const QString& key)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const QRegularExpressionMatch m = form.match(key);
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern checks only the shape; isValid() then turns down days such as 2025-02-30.
    const QDate day(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!day.isValid())
        return std::nullopt;
    return day;
}

// A key that cannot be parsed or moved comes back as it is. Callers test due == today first, so an
// unchanged key cannot pass for tomorrow or yesterday.
QString shifted(const QString& key, int days)
{
    const auto day = parse(key);
    if (!day)
        return key;
    const QDate moved = day->addDays(days);
    return moved.isValid() ? DayKey::format(moved) : key;
}

// A day stands for its midnight in UTC, written in UTC, so the zone plays no part.
// A long list shows few distinct days, so each is written once per locale and pattern.
QString written(const QDate& day, QStringView skeleton)
{
    // The default locale is read on each call and its name is part of the cache key, so a change
    // of locale does not return older text.
    const QLocale locale;
    const QString key = locale.name() + QLatin1Char('/') + skeleton.toString() + QLatin1Char('/')
        + QString::number(day.toJulianDay());
    // One cache per thread needs no lock.
    thread_local QHash<QString, QString> kept;
    if (const auto found = kept.constFind(key); found != kept.cend()) {
        return *found;
    }
    // Emptying the whole cache at 1024 entries keeps its size bounded; later calls write the texts
    // again.
    if (kept.size() >= 1024) {
        kept.clear();
    }
    const QString text
        = DatePattern::localized(skeleton, locale, QDateTime(day, QTime(0, 0), QTimeZone::utc()), QTimeZone::utc());
    kept.insert(key, text);
    return text;
}

} // namespace

QString shortLabel(const QString& due, const QString& today)
{
    if (due == today)
        return tr("Today");
    if (due == shifted(today, 1))
        return tr("Tomorrow");
    if (due == shifted(today, -1))
        return tr("Yesterday");
    const auto dueDay = parse(due);
    const auto todayDay = parse(today);
    if (!dueDay || !todayDay)
        return due;
    // Calendar days, not 24-hour spans.
    const qint64 days = todayDay->daysTo(*dueDay);
    // From Monday 2025-03-10, the 16th is 6 days away and reads "Sunday"; the 17th is 7 away and
    // would repeat today's weekday, so it gets a date. Past days count negative and get a date
    // too.
    if (days >= 2 && days <= 6)
        return written(*dueDay, u"EEEE");
    if (dueDay->year() == todayDay->year())
        return written(*dueDay, u"EEEMMMd");
    return written(*dueDay, u"MMMdyyyy");
}

QString longLabel(const QString& due, const QString& today)
{
    if (due == today)
        return tr("Today");
    if (due == shifted(today, 1))
        return tr("Tomorrow");
    const auto dueDay = parse(due);
    if (!dueDay)
        return due;
    return written(*dueDay, u"EEEEMMMMd");
}

DueTone tone(const QString& due, const QString& today)
{
    if (due == today)
        return DueTone::today;
    // Text order equals date order only for zero-padded year-month-day keys; nothing is parsed
    // here.
    return due < today ? DueTone::overdue : DueTone::later;
}

std::optional<QString> summary(const std::optional<QString>& due, const std::optional<QDateTime>& reminder,
    bool repeats, const QString& today, const Calendar& calendar)
{
    if (!due && !reminder && !repeats)
        return std::nullopt;
    QStringList parts;
    if (due)
        parts.push_back(shortLabel(*due, today));
    if (reminder) {
        // The day is taken in the calendar's zone, so 23:30 UTC on the 10th falls on the 11th in
        // Berlin.
        const QString reminderDay = DayKey::localDate(*reminder, 0, calendar.zone);
        if (due && *due != reminderDay) {
            parts.push_back(QStringLiteral("\u00B7"));
            parts.push_back(shortLabel(reminderDay, today));
        } else if (!due) {
            parts.push_back(shortLabel(reminderDay, today));
        }
        // The time follows the calendar's locale, while the day words follow the application's
        // translation and default locale.
        parts.push_back(DatePattern::localized(u"jjmm", calendar.locale, *reminder, calendar.zone));
    }
    if (repeats)
        parts.push_back(QStringLiteral("\u21BB"));
    return parts.join(QLatin1Char(' '));
}

} // namespace DueLabel
} // namespace tf
