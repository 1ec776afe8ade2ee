/*
 * Does calendar arithmetic on day keys: readKey turns the text into a QDate, which is moved and
 * written back by writeKey. Rollover of odd months and days is settled in readKey alone. Given a
 * key that cannot be read, shift and month return it unchanged and weeks returns an empty grid.
 */
#include "core/present/When.h"

#include "core/present/KeyNumbers.h"
#include "core/present/WhenKey.h"

#include <limits>

namespace tf::When {

namespace {

constexpr std::int64_t intMax = std::numeric_limits<int>::max();
constexpr std::int64_t intMin = std::numeric_limits<int>::min();

bool fitsInt(std::int64_t n)
{
    return n >= intMin && n <= intMax;
}

// The first seven characters with "-01": the first day of the month.
QString firstOfMonth(const QString& month)
{
    return month.left(7) + QStringLiteral("-01");
}

} // namespace

std::optional<QDate> readKey(const QString& key)
{
    const std::vector<std::int64_t> n = KeyNumbers::read(key, QLatin1Char('-'));
    if (n.size() < 2)
        return std::nullopt;
    const std::int64_t day = n.size() > 2 ? n[2] : 1;
    if (!fitsInt(n[0]) || !fitsInt(n[1] - 1))
        return std::nullopt;
    // QDate refuses out-of-range months and days: start from January 1st and add them.
    const QDate start = QDate(static_cast<int>(n[0]), 1, 1).addMonths(static_cast<int>(n[1] - 1));
    if (!start.isValid())
        return std::nullopt;
    // "2026-02-30" becomes February 1st plus 29 days, March 2nd.
    const QDate date = start.addDays(day - 1);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString writeKey(const QDate& day)
{
    return QString::asprintf("%04d-%02d-%02d", day.year(), day.month(), day.day());
}

std::optional<int> weekday(const QString& day)
{
    const auto date = readKey(day);
    if (!date)
        return std::nullopt;
    return date->dayOfWeek() % 7 + 1; // Qt counts Monday 1 … Sunday 7
}

Shortcuts shortcuts(const QString& today)
{
    // The fallback value does no harm: a day without a weekday cannot be read, so shift returns it
    // unchanged.
    const int w = weekday(today).value_or(1);
    // Saturday (7) moves 2 days and Monday (2) moves 7. Sunday would move 8 and miss the next
    // day's Monday, hence its own case.
    return Shortcuts{today, shift(today, 1), shift(today, w == 1 ? 1 : 9 - w)};
}

QString shift(const QString& day, std::int64_t days)
{
    const auto date = readKey(day);
    if (!date)
        return day;
    const QDate moved = date->addDays(days);
    return moved.isValid() ? writeKey(moved) : day;
}

QString month(const QString& month, std::int64_t adding)
{
    const auto first = readKey(firstOfMonth(month));
    if (!first || !fitsInt(adding))
        return month;
    const QDate moved = first->addMonths(static_cast<int>(adding));
    if (!moved.isValid())
        return month;
    return firstOfMonth(writeKey(moved));
}

QString firstShown(const QString& month, int firstWeekday)
{
    const QString first = firstOfMonth(month);
    const auto w = weekday(first);
    if (!w)
        return month;
    // The remainder can be negative: 1 - 7 gives -6, which becomes one day back.
    int d = (*w - firstWeekday) % 7;
    if (d < 0)
        d += 7;
    return shift(first, -d);
}

std::vector<std::array<QString, 7>> weeks(const QString& month, int firstWeekday)
{
    const auto start = readKey(firstShown(month, firstWeekday));
    // The month's last day is the day before the next month's first.
    const auto last = readKey(shift(When::month(month, 1), -1));
    if (!start || !last || *last < *start)
        return {};
    const qint64 r = start->daysTo(*last);
    // r + 1 days are needed, rounded up to whole weeks: r = 27 gives 4 rows, r = 28 gives 5.
    std::vector<std::array<QString, 7>> grid(static_cast<std::size_t>((r + 7) / 7));
    for (std::size_t i = 0; i < grid.size(); ++i) {
        for (int j = 0; j < 7; ++j)
            grid[i][j] = writeKey(start->addDays(static_cast<qint64>(7 * i) + j));
    }
    return grid;
}

} // namespace tf::When
