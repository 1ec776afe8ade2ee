/*
 * Checks day keys as plain text in and out, over two tables: stepping a key to the next day, and
 * finding the day of an instant in a zone. The time zones are named outright, so the results do
 * not hang on the machine's own zone.
 */
#include "core/store/DayKey.h"

#include <gtest/gtest.h>

#include <vector>

namespace tf {
namespace {

// The text must end in Z; without it Qt would read the time as the machine's local time.
QDateTime utc(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

TEST(DayKey, DayAfter)
{
    struct Case {
        const char* key;
        const char* expected;
    };
    // The keys after the first five hold no usable date and come back as they were; 99999999999
    // fits 64 bits but not an int.
    const std::vector<Case> cases{
        {"2024-02-28", "2024-02-29"},
        {"2023-02-28", "2023-03-01"},
        {"2023-12-31", "2024-01-01"},
        {"2024-3-9", "2024-03-10"},
        {"2024--03--09", "2024-03-10"},
        {"soon", "soon"},
        {"2024-03", "2024-03"},
        {"2024-03-09-01", "2024-03-09-01"},
        {"2024-13-01", "2024-13-01"},
        {"2023-02-29", "2023-02-29"},
        {"2024-03-x9", "2024-03-x9"},
        {"99999999999-01-01", "99999999999-01-01"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(DayKey::dayAfter(QString::fromLatin1(c.key)), QString::fromLatin1(c.expected));
    }
}

TEST(DayKey, LocalDateInTheGivenZone)
{
    const QTimeZone berlin("Europe/Berlin");
    const QTimeZone auckland("Pacific/Auckland");
    const QTimeZone losAngeles("America/Los_Angeles");
    struct Case {
        const char* instant;
        QTimeZone zone;
        int days;
        const char* expected;
    };
    // At 07:30Z it is 23:30 on 9 March in Los Angeles. Adding 24 hours would land at 00:30 on the
    // 11th, as the clocks go forward between; adding a calendar day gives the 10th.
    const std::vector<Case> cases{
        {"2024-03-09T12:00:00Z", QTimeZone::utc(), 0, "2024-03-09"},
        {"2024-03-09T23:30:00Z", berlin, 0, "2024-03-10"},
        {"2024-03-09T10:00:00Z", auckland, 0, "2024-03-09"},
        {"2024-03-09T12:00:00Z", auckland, 0, "2024-03-10"},
        {"2024-03-09T03:00:00Z", losAngeles, 0, "2024-03-08"},
        // The night the clocks go forward is still one day.
        {"2024-03-30T23:30:00Z", berlin, 1, "2024-04-01"},
        {"2024-03-10T07:30:00Z", losAngeles, 1, "2024-03-10"},
        {"2024-03-10T08:30:00Z", losAngeles, -1, "2024-03-09"},
        {"2024-12-31T12:00:00Z", QTimeZone::utc(), 1, "2025-01-01"},
        {"0999-06-01T12:00:00Z", QTimeZone::utc(), 0, "0999-06-01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instant);
        EXPECT_EQ(DayKey::localDate(utc(c.instant), c.days, c.zone), QString::fromLatin1(c.expected));
    }
}

} // namespace
} // namespace tf
