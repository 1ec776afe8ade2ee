// Times and days in the one form agents see.

#include "core/agents/MCPAnswers.h"

#include "testing/agents/JSONTesting.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Rows that end in "Z" are answered by rearranging their characters, while rows with an offset are
// worked out as instants, so 2026-01-01T00:30:00+01:00 falls back into the year before. Extra
// digits are cut and not rounded: .9999 gives .999.
TEST(MCPAnswersTimesTest, StoredTimesAnswerUTCWithThreeDigits)
{
    struct Case {
        std::optional<QString> stored;
        JSONValue expected;
    };
    const Case cases[] = {
        {"2026-12-05T09:30:00Z", "2026-12-05T09:30:00.000Z"},
        {"2026-12-05T09:30:00.123456Z", "2026-12-05T09:30:00.123Z"},
        {"2026-12-05T09:30:00.9999Z", "2026-12-05T09:30:00.999Z"},
        {"2026-12-05T09:30:00.5Z", "2026-12-05T09:30:00.500Z"},
        {"2026-12-05T09:30:00.Z", "2026-12-05T09:30:00.000Z"},
        // The quick form takes the text as written: only the "T" is checked.
        {"2026-99-05T09:30:00Z", "2026-99-05T09:30:00.000Z"},
        {"2026-12-05T10:30:00+01:00", "2026-12-05T09:30:00.000Z"},
        {"2026-12-05T10:30:00.250+01:00", "2026-12-05T09:30:00.250Z"},
        {"2026-12-05T10:30:00.2509+01:00", "2026-12-05T09:30:00.250Z"},
        {"2026-12-05T00:30:00-02:30", "2026-12-05T03:00:00.000Z"},
        {"2026-01-01T00:30:00+01:00", "2025-12-31T23:30:00.000Z"},
        {"2026-12-05T09:30:00.5x1Z", nullptr},
        {"2026-12-05 09:30:00Z", nullptr},
        {"2026-12-05T09:30:00", nullptr},
        {"2026-12-05T09:30:00+01:00\n", nullptr},
        {"2026-13-05T09:30:00+01:00", nullptr},
        {"2026-12-05", nullptr},
        {"", nullptr},
        {std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(absent)").toStdString());
        EXPECT_EQ(MCPAnswers::iso(c.stored), c.expected);
    }
}

TEST(MCPAnswersTimesTest, InstantsAreCutDownToTheirMillisecond)
{
    using namespace std::chrono;
    const system_clock::time_point second = sys_days{year{2026} / 12 / 5} + hours{9} + minutes{30};
    struct Case {
        system_clock::time_point instant;
        const char* expected;
    };
    // 999,600 microseconds are 999.6 milliseconds and must give .999, where rounding would reach
    // the next second. The last row checks a negative count of milliseconds.
    const Case cases[] = {
        {second, "2026-12-05T09:30:00.000Z"},
        {second + microseconds{999'600}, "2026-12-05T09:30:00.999Z"},
        {second - microseconds{1}, "2026-12-05T09:29:59.999Z"},
        {system_clock::time_point{} - milliseconds{1}, "1969-12-31T23:59:59.999Z"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MCPAnswers::iso(c.instant), JSONValue(c.expected));
    // The zone is a fixed 3600 seconds east, so 10:30 there is 09:30 in UTC, and 7 milliseconds
    // are padded to .007.
    const QDateTime zoned(QDate(2026, 12, 5), QTime(10, 30, 0, 7), QTimeZone(3600));
    EXPECT_EQ(MCPAnswers::iso(zoned), JSONValue("2026-12-05T09:30:00.007Z"));
}

TEST(MCPAnswersTimesTest, DaysAreReckonedInTheGivenZone)
{
    // 23:30 in UTC is already 00:30 on the 6th one hour to the east, but still the evening of the
    // 5th in New York.
    const QDateTime late(QDate(2026, 12, 5), QTime(23, 30), QTimeZone::utc());
    EXPECT_EQ(MCPAnswers::day(late, QTimeZone(3600)), "2026-12-06");
    EXPECT_EQ(MCPAnswers::day(late, QTimeZone::utc()), "2026-12-05");
    EXPECT_EQ(MCPAnswers::day(late, QTimeZone("America/New_York")), "2026-12-05");
    EXPECT_EQ(MCPAnswers::day(QDateTime(QDate(33, 2, 1), QTime(12, 0), QTimeZone::utc()), QTimeZone::utc()),
        "0033-02-01");
}

TEST(MCPAnswersTimesTest, OnlyTenCharactersNamingADateAreADay)
{
    struct Case {
        const char* text;
        bool day;
    };
    // The refused rows of ten characters pass the length check and fail later: 2026/12/05 on its
    // shape, 2026-02-29 on the calendar. 2024-02-29 holds because 2024 is a leap year.
    const Case cases[] = {
        {"2026-12-05", true},
        {"2024-02-29", true},
        {"2026-02-29", false},
        {"2026-12-5", false},
        {"2026-12-05 ", false},
        {"2026-13-01", false},
        {"2026-00-10", false},
        {"2026/12/05", false},
        {"20261205xx", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MCPAnswers::isDay(QString::fromLatin1(c.text)), c.day) << c.text;
    // Full-width digits also make ten characters, but the pattern takes only 0 to 9. Latin-1 can't
    // hold them, so this case stands outside the table.
    EXPECT_FALSE(MCPAnswers::isDay(QStringLiteral("２０２６-12-05")));
}

} // namespace
} // namespace tf::testing
