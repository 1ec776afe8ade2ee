/*
 * Turns dates into day keys and steps a key to the next day. An instant becomes a calendar date in
 * its zone before any days are added; a key is split, its pieces parsed and narrowed to int, and a
 * date built from them. Both ways end in the same formatting, so a key written with short numbers
 * comes back padded.
 */
#include "core/store/DayKey.h"

#include <QStringList>

#include <limits>
#include <optional>
#include <vector>

namespace tf::DayKey {

namespace {

// A base-10 integer with an optional "+", ASCII digits only.
std::optional<std::int64_t> integer(const QString& piece)
{
    qsizetype i = piece.startsWith(QLatin1Char('+')) ? 1 : 0;
    if (i == piece.size())
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < piece.size(); ++i) {
        const char16_t c = piece[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // Tested before multiplying, since signed overflow is undefined: 922337203685477580 may
        // still take a 7 but not an 8.
        if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::optional<int> asInt(std::int64_t value)
{
    if (value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace

QString format(const QDate& date)
{
    return QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
}

QString localDate(const QDateTime& instant, std::int64_t days, const QTimeZone& zone)
{
    const QDate day = instant.toTimeZone(zone).date();
    const QDate moved = day.addDays(days);
    // A move past the dates QDate can hold leaves the day unmoved.
    return format(moved.isValid() ? moved : day);
}

QString dayAfter(const QString& key)
{
    std::vector<std::int64_t> numbers;
    for (const QString& piece : key.split(QLatin1Char('-'), Qt::SkipEmptyParts)) {
        // A piece that is no number is dropped: 2024-03-x9 leaves two and fails the count below.
        if (const auto n = integer(piece))
            numbers.push_back(*n);
    }
    if (numbers.size() != 3)
        return key;
    const auto year = asInt(numbers[0]);
    const auto month = asInt(numbers[1]);
    const auto day = asInt(numbers[2]);
    if (!year || !month || !day)
        return key;
    const QDate date(*year, *month, *day);
    const QDate next = date.addDays(1);
    if (!date.isValid() || !next.isValid())
        return key;
    return format(next);
}

} // namespace tf::DayKey
