/*
 * Checks how shortTimestamp words a server time and when it cuts the text instead. The wording
 * depends on two process-wide settings, Qt's default locale and ICU's default time zone. The
 * fixture therefore sets the locale before each test, and afterwards restores it and sets the zone
 * to UTC, while each test picks its zone before it formats anything.
 */
#include "core/model/values/ShortTimestamp.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <unicode/timezone.h>

#include <memory>

namespace tf {
namespace {

// The tests run with LANG=en_US.UTF-8 and TZ=UTC; each zone is set for one case.
class ShortTimestampTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // QLocale() copies the current default, so it is read before setDefault replaces it.
        before = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override
    {
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("UTC"));
        QLocale::setDefault(before);
    }
    QLocale before;
    static void zone(const char* id) { icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(id)); }
};

TEST_F(ShortTimestampTest, wordsInternetDateTimesAndCutsEverythingElse)
{
    zone("UTC");
    struct Case {
        const char* text;
        QString expected;
    };
    // Offsets are applied before wording: 14:07 at +02:00 is 12:07 UTC, and 00:05 at -01:00 is
    // 01:05. The 30 February text has the right shape but names no real day, so it is cut like the
    // malformed ones.
    const Case cases[] = {
        {"2026-03-05T14:07:09.123Z", QStringLiteral("Mar 5, 2:07\u202fPM")},
        {"2026-03-05T14:07:09.123456Z", QStringLiteral("Mar 5, 2:07\u202fPM")},
        {"2026-03-05T14:07:09Z", QStringLiteral("Mar 5, 2:07\u202fPM")},
        {"2026-03-05T14:07:09+02:00", QStringLiteral("Mar 5, 12:07\u202fPM")},
        {"2026-12-31T00:05:00.5-01:00", QStringLiteral("Dec 31, 1:05\u202fAM")},
        {"2026-03-05 14:07:09Z", QStringLiteral("2026-03-05 14:07")},
        {"2026-03-05T14:07:09", QStringLiteral("2026-03-05T14:07")},
        {"2026-03-05T14:07:09.5", QStringLiteral("2026-03-05T14:07")},
        {"2026-03-05T14:07:09+0200", QStringLiteral("2026-03-05T14:07")},
        {"2026-02-30T14:07:09Z", QStringLiteral("2026-02-30T14:07")},
        {"yesterday", QStringLiteral("yesterday")},
        {"", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shortTimestamp(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST_F(ShortTimestampTest, followsTheTimeZoneAndLocale)
{
    zone("America/New_York");
    // New York is five hours behind UTC in early March, so half past midnight on the 5th falls on
    // the evening of the 4th.
    EXPECT_EQ(shortTimestamp(QStringLiteral("2026-03-05T00:30:00Z")), QStringLiteral("Mar 4, 7:30\u202fPM"));
    zone("UTC");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(shortTimestamp(QStringLiteral("2026-03-05T14:07:09Z")), QStringLiteral("5. März, 14:07"));
}

} // namespace
} // namespace tf
