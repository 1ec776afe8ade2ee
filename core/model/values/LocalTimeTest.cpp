#include "core/model/values/LocalTime.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

struct LocalTimeCase {
    const char* zone;
    QDate day;
    QTime time;
    const char* expected; // UTC
};

TEST(LocalTimeTest, ResolvesAroundTransitions)
{
    const LocalTimeCase cases[] = {
        // Ordinary times.
        {"America/New_York", {2026, 1, 15}, {9, 0}, "2026-01-15T14:00:00Z"},
        {"Europe/Berlin", {2026, 7, 1}, {12, 0}, "2026-07-01T10:00:00Z"},
        // Spring forward in New York: 02:00 jumps to 03:00.
        {"America/New_York", {2026, 3, 8}, {1, 59}, "2026-03-08T06:59:00Z"},
        {"America/New_York", {2026, 3, 8}, {2, 0}, "2026-03-08T07:00:00Z"},
        {"America/New_York", {2026, 3, 8}, {2, 30}, "2026-03-08T07:00:00Z"},
        {"America/New_York", {2026, 3, 8}, {3, 0}, "2026-03-08T07:00:00Z"},
        {"America/New_York", {2026, 3, 8}, {3, 30}, "2026-03-08T07:30:00Z"},
        // Fall back: 01:30 happens twice, the first (daylight) one counts.
        {"America/New_York", {2026, 11, 1}, {1, 30}, "2026-11-01T05:30:00Z"},
        {"America/New_York", {2026, 11, 1}, {2, 30}, "2026-11-01T07:30:00Z"},
        // A half-hour shift.
        {"Australia/Lord_Howe", {2026, 10, 4}, {2, 15}, "2026-10-03T15:30:00Z"},
        // Midnight skipped (Chile's spring forward at 24:00).
        {"America/Santiago", {2026, 9, 6}, {0, 30}, "2026-09-06T04:00:00Z"},
        // No zone: the wall time is UTC.
        {"Not/AZone", {2026, 3, 8}, {2, 30}, "2026-03-08T02:30:00Z"},
    };
    for (const LocalTimeCase& c : cases) {
        const QDateTime got = LocalTime::resolve(c.day, c.time, QTimeZone(c.zone));
        EXPECT_EQ(got.toUTC().toString(Qt::ISODate).toStdString(), c.expected)
            << c.zone << " " << c.day.toString(Qt::ISODate).toStdString() << " "
            << c.time.toString().toStdString();
    }
}

} // namespace
} // namespace tf
