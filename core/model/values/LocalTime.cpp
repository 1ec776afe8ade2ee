#include "core/model/values/LocalTime.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace tf::LocalTime {

namespace {

constexpr std::int64_t secondsPerDay = 86400;

QDateTime utc(std::int64_t seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).toUTC();
}

} // namespace

QDateTime resolve(const QDate& day, const QTime& time, const QTimeZone& zone)
{
    // The wall time counted as if it were UTC; subtracting an offset gives a candidate instant.
    const std::int64_t wall = QDateTime(day, time, QTimeZone::utc()).toSecsSinceEpoch();
    if (!zone.isValid()) {
        return utc(wall);
    }
    // A day either side covers any single transition near the wall time.
    const int before = zone.offsetFromUtc(utc(wall - secondsPerDay));
    const int after = zone.offsetFromUtc(utc(wall + secondsPerDay));

    // The larger offset gives the earlier instant: the first of a repeated time.
    std::array<int, 2> offsets{std::max(before, after), std::min(before, after)};
    for (int offset : offsets) {
        const std::int64_t candidate = wall - offset;
        if (zone.offsetFromUtc(utc(candidate)) == offset) {
            return utc(candidate);
        }
    }
    // Skipped: the clocks jumped over the wall time between the two candidates.
    const std::int64_t earliest = wall - std::max(before, after);
    const QTimeZone::OffsetData next = zone.nextTransition(utc(earliest - 1));
    if (next.atUtc.isValid()) {
        return next.atUtc.toUTC();
    }
    return utc(wall - before);
}

} // namespace tf::LocalTime
