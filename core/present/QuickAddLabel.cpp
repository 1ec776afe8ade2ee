// The offer a typed text makes before it is added, and the label of a reading.
// Labels stay English: a chip's id is its label.

#include "core/present/QuickAdd.h"

#include "core/model/values/Text.h"
#include "core/present/QuickAddWords.h"

#include <array>

namespace tf {

namespace {

// The day of a "YYYY-MM-DD" key: its pieces that read as integers, exactly three.
std::optional<QDate> keyDay(const QString& key)
{
    // Pieces that are not integers are skipped rather than refused, so only the count below
    // decides.
    std::vector<std::int64_t> numbers;
    for (const QString& piece : key.split(u'-')) {
        if (const auto n = QuickAddWords::integer(piece))
            numbers.push_back(*n);
    }
    // The upper limits are checked while the numbers are still 64-bit, before the casts to int
    // could change them.
    if (numbers.size() != 3 || numbers[0] > 9999 || numbers[1] > 12 || numbers[2] > 31)
        return std::nullopt;
    const QDate day(static_cast<int>(numbers[0]), static_cast<int>(numbers[1]), static_cast<int>(numbers[2]));
    // Catches days the limits let through, such as 30 February.
    if (!day.isValid())
        return std::nullopt;
    return day;
}

// Words the day relative to today. With today Thursday 2026-03-05, the 6th is "Tomorrow", the 11th
// is six days ahead and reads "Wednesday", and the 12th reads "Mar 12", since a weekday name would
// then fit today as well. Past days are written as dates too.
QString dayPart(const QDate& day, const QDate& today)
{
    static const std::array<const char*, 7> weekdays{
        "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    static const std::array<const char*, 12> months{
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Without a today the day can only be written out in full.
    const std::int64_t ahead = today.isValid() ? today.daysTo(day) : -1;
    if (ahead == 0)
        return QStringLiteral("Today");
    if (ahead == 1)
        return QStringLiteral("Tomorrow");
    if (ahead >= 2 && ahead <= 6)
        return QString::fromLatin1(weekdays[static_cast<size_t>(day.dayOfWeek() - 1)]);
    QString text = QStringLiteral("%1 %2").arg(QLatin1String(months[static_cast<size_t>(day.month() - 1)])).arg(day.day());
    // The year is left out only when it is known to be the current one.
    if (!today.isValid() || day.year() != today.year())
        text += QStringLiteral(", %1").arg(day.year());
    return text;
}

QString clockText(const QTime& time)
{
    // Hours 0 and 12 both read 12: 00:00 gives "12 AM", 12:00 gives "12 PM" and 17:05 gives "5:05
    // PM".
    const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    const QString digits = time.minute() == 0 ? QString::number(hour) : QString::asprintf("%d:%02d", hour, time.minute());
    return digits + (time.hour() < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}

QString repeatPart(const QString& type, const std::optional<std::int64_t>& interval)
{
    if (!interval || *interval == 1) {
        if (type == QLatin1String("day"))
            return QStringLiteral("Daily");
        if (type == QLatin1String("week"))
            return QStringLiteral("Weekly");
        if (type == QLatin1String("month"))
            return QStringLiteral("Monthly");
        if (type == QLatin1String("year"))
            return QStringLiteral("Yearly");
        // A type without a word of its own is still named, after "Every".
        return QStringLiteral("Every ") + type;
    }
    return QStringLiteral("Every %1 %2s").arg(*interval).arg(type);
}

} // namespace

QString QuickAdd::label(const QuickAdd& quick, const QDateTime& now, const QTimeZone& zone)
{
    // An invalid zone falls back to UTC, for today as well as for the reminder's clock time.
    const QTimeZone in = zone.isValid() ? zone : QTimeZone::utc();
    const QDate today = now.toTimeZone(in).date();
    std::optional<QString> day;
    if (quick.dueDate) {
        // A key that does not read as a day leaves the day out, and the label goes on with the
        // time and repeat.
        if (const std::optional<QDate> d = keyDay(*quick.dueDate))
            day = dayPart(*d, today);
    }
    std::optional<QString> time;
    if (quick.remindAt) {
        // The capital depends on whether a day comes first: "Tomorrow at 5 PM", but "At 5 PM"
        // alone. Only the clock time is shown, never the reminder's own date.
        if (const std::optional<QDateTime> at = QuickAddWords::instant(*quick.remindAt))
            time = (day ? QStringLiteral("at ") : QStringLiteral("At ")) + clockText(at->toTimeZone(in).time());
    }
    QStringList first;
    // The order matters, as the time is worded to follow the day.
    for (const auto& part : {day, time}) {
        if (part)
            first.push_back(*part);
    }
    QStringList elements;
    if (!first.isEmpty())
        elements.push_back(first.join(u' '));
    if (quick.recurrenceType)
        elements.push_back(repeatPart(*quick.recurrenceType, quick.recurrenceInterval));
    return elements.join(QStringLiteral(" · "));
}

std::optional<QuickAdd::Suggestion> QuickAdd::suggestion(
    const QString& text, const QDateTime& now, const QTimeZone& zone)
{
    // Star reading is off, so a star mark stays in the offer's title and cannot by itself cause an
    // offer.
    const QuickAdd quick = parse(text, now, zone, true, false);
    if (!quick.dueDate && !quick.remindAt && !quick.recurrenceType)
        return std::nullopt;
    // An offer must have taken words out of the text. Comparing with the words joined by single
    // spaces keeps extra spacing from passing as such a change.
    if (quick.title == Text::words(text).join(u' '))
        return std::nullopt;
    return Suggestion{label(quick, now, zone), quick};
}

} // namespace tf
