/*
 * Checks how reminder texts, wall times and time zones turn into instants, and how a stored
 * reminder is summarised for display. Most tests walk a table of inputs and expected results, with
 * std::nullopt standing for input that must be refused. The two helpers at the top build UTC
 * instants and reminder records for them. Expected instants are written in UTC, so a case shows
 * the zone offset that was applied.
 */
#include "core/present/ReminderRule.h"
#include "core/present/TestPrinting.h"
#include "core/present/When.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

// With only remindAt given, this makes a fixed reminder; the remaining arguments supply the parts
// of a relative one. The ids are the same in each record because the tests here look only at the
// timing.
ReminderRecord reminder(const char* remindAt, std::optional<QString> mode = std::nullopt,
    std::optional<std::int64_t> dayOffset = std::nullopt, std::optional<QString> localTime = std::nullopt,
    std::optional<QString> zone = std::nullopt)
{
    return ReminderRecord(QStringLiteral("r1"), 1, QStringLiteral("u1"), QStringLiteral("t1"),
        QString::fromLatin1(remindAt), std::move(mode), dayOffset, std::move(localTime), std::move(zone));
}

TEST(ReminderRule, WritesAndReadsStrictInternetTimes)
{
    EXPECT_EQ(ReminderRule::iso(utc(2026, 3, 3, 8, 0)), QStringLiteral("2026-03-03T08:00:00Z"));
    // The 999 ms are dropped, not rounded up to second 6.
    EXPECT_EQ(ReminderRule::iso(utc(2026, 3, 3, 8, 0, 5, 999)), QStringLiteral("2026-03-03T08:00:05Z"));
    // Berlin is one hour ahead of UTC in early March, so 09:00 there must be converted before it
    // is printed with a Z.
    EXPECT_EQ(ReminderRule::iso(QDateTime(QDate(2026, 3, 3), QTime(9, 0), QTimeZone("Europe/Berlin"))),
        QStringLiteral("2026-03-03T08:00:00Z"));
    // Every digit in its place, leading zeros kept, and years past four digits.
    const std::pair<QDateTime, const char*> edges[] = {
        {QDateTime(QDate(987, 6, 5), QTime(4, 3, 2), Qt::UTC), "0987-06-05T04:03:02Z"},
        {QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC), "9999-12-31T23:59:59Z"},
        {QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC), "0001-01-01T00:00:00Z"},
        {QDateTime(QDate(12345, 10, 11), QTime(12, 13, 14), Qt::UTC), "12345-10-11T12:13:14Z"},
    };
    // Years 0 to 9999 go through the fixed 20-character buffer in iso(); 12345 needs a fifth digit
    // and takes the formatted print instead.
    for (const auto& [instant, text] : edges)
        EXPECT_EQ(ReminderRule::iso(instant), QString::fromLatin1(text)) << text;

    // An offset is subtracted to reach UTC: 09:30 at +01:30 is 08:00, and 06:00 at -02:00 is 08:00
    // too. A short fraction is padded to three digits, so .2 means 200 ms. Among the refused
    // texts, the one without seconds is under the 20-character minimum, and a leading space moves
    // each separator off its fixed position.
    struct Case {
        const char* text;
        std::optional<QDateTime> instant;
    } cases[] = {
        {"2026-03-03T08:00:00Z", utc(2026, 3, 3, 8, 0)},
        {"2026-03-03T08:00:00.250Z", utc(2026, 3, 3, 8, 0, 0, 250)},
        {"2026-03-03T08:00:00.2Z", utc(2026, 3, 3, 8, 0, 0, 200)},
        {"2026-03-03T09:30:00+01:30", utc(2026, 3, 3, 8, 0)},
        {"2026-03-03T06:00:00-02:00", utc(2026, 3, 3, 8, 0)},
        {"2026-03-03T09:30:00.5+01:30", utc(2026, 3, 3, 8, 0, 0, 500)}, // the offset's digits are no fraction
        {"2026-03-03", std::nullopt},
        {"2026-03-03T08:00:00", std::nullopt}, // no zone
        {"2026-03-03T08:00Z", std::nullopt},
        {"2026-02-30T08:00:00Z", std::nullopt},
        {"2026-03-03T24:00:00Z", std::nullopt},
        {"2026-03-03T08:00:60Z", std::nullopt},
        {"2026-03-03T08:00:00.Z", std::nullopt},
        {" 2026-03-03T08:00:00Z", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReminderRule::parseInstant(QString::fromLatin1(c.text)), c.instant) << c.text;
}

// In Berlin the jump lands on 03:00, minute 180 of the day, and skips 60 minutes, so wanted
// minutes 120 to 179 give the jump itself. 02:30 is minute 150 and falls inside; 03:00 is minute
// 180, falls outside, and reaches the same instant by the ordinary conversion. At Lord Howe the
// jump lands on minute 150 and skips 30, so 02:15 (135) is inside and 02:45 (165) is not.
TEST(ReminderRule, TimesInsideTheSpringGapGiveTheJump)
{
    const QTimeZone berlin("Europe/Berlin"); // 2026-03-29 02:00 → 03:00 local, 01:00 UTC
    ASSERT_TRUE(berlin.isValid());
    const QTimeZone lordHowe("Australia/Lord_Howe"); // 2026-10-04 02:00 → 02:30, a half-hour gap
    ASSERT_TRUE(lordHowe.isValid());
    // The zone is held by reference, so the zones named in the table must be locals that outlive
    // it.
    struct Case {
        const char* day;
        const char* time;
        const QTimeZone& zone;
        QDateTime instant;
    } cases[] = {
        {"2026-03-29", "02:00", berlin, utc(2026, 3, 29, 1, 0)},
        {"2026-03-29", "02:30", berlin, utc(2026, 3, 29, 1, 0)},
        {"2026-03-29", "02:59", berlin, utc(2026, 3, 29, 1, 0)},
        {"2026-03-29", "01:59", berlin, utc(2026, 3, 29, 0, 59)},
        {"2026-03-29", "03:00", berlin, utc(2026, 3, 29, 1, 0)},
        {"2026-03-29", "03:01", berlin, utc(2026, 3, 29, 1, 1)},
        {"2026-03-28", "02:30", berlin, utc(2026, 3, 28, 1, 30)},
        {"2026-03-30", "02:30", berlin, utc(2026, 3, 30, 0, 30)},
        // Autumn: 02:30 happens twice; the first one counts.
        {"2026-10-25", "02:30", berlin, utc(2026, 10, 25, 0, 30)},
        {"2026-10-04", "02:15", lordHowe, utc(2026, 10, 3, 15, 30)},
        {"2026-10-04", "01:59", lordHowe, utc(2026, 10, 3, 15, 29)},
        {"2026-10-04", "02:45", lordHowe, utc(2026, 10, 3, 15, 45)},
        // A time without minutes, and hours that roll into the next day.
        {"2026-03-03", "9", berlin, utc(2026, 3, 3, 8, 0)},
        {"2026-03-03", "25:00", berlin, utc(2026, 3, 4, 0, 0)},
    };
    // The last row shows the rollover: 25:00 is 1500 minutes after midnight, hence 01:00 on 4
    // March in Berlin, or 00:00 UTC.
    for (const Case& c : cases) {
        EXPECT_EQ(ReminderRule::at(QString::fromLatin1(c.day), QString::fromLatin1(c.time), c.zone), c.instant)
            << c.day << " " << c.time;
    }
}

TEST(ReminderRule, DaysAndTimesWithoutTheirNumbersGiveNoInstant)
{
    const QTimeZone berlin("Europe/Berlin");
    // A year and a month are two numbers, and at() needs three before it looks at the day.
    EXPECT_EQ(ReminderRule::at(QStringLiteral("2026-03"), QStringLiteral("09:00"), berlin), std::nullopt);
    EXPECT_EQ(ReminderRule::at(QStringLiteral("2026-03-03"), QString(), berlin), std::nullopt);
    EXPECT_EQ(ReminderRule::at(QStringLiteral("2026-03-03"), QStringLiteral("nine"), berlin), std::nullopt);
    // The hour is compared with a billion minutes divided by 60, about 16.7 million hours, before
    // it is multiplied by 60, so a huge number cannot overflow the sum.
    EXPECT_EQ(ReminderRule::at(QStringLiteral("2026-03-03"), QStringLiteral("99999999999999:00"), berlin), std::nullopt);
}

TEST(ReminderRule, RelativeRemindersFollowTheDueDay)
{
    // The stored instant, 1 March, differs from the one worked out from the due day, so the result
    // tells which of the two was used.
    const ReminderRecord dayBefore = reminder("2026-03-01T08:00:00Z", QStringLiteral("relative"), -1,
        QStringLiteral("09:00"), QStringLiteral("Europe/Berlin"));
    // The clocks went forward on the morning of the 29th: 09:00 is 07:00 UTC.
    EXPECT_EQ(ReminderRule::effectiveDate(dayBefore, QStringLiteral("2026-03-30")), utc(2026, 3, 29, 7, 0));
    // The same answer straight from resolve(): 30 March moved by -1 is 29 March, then 09:00 in
    // Berlin.
    EXPECT_EQ(ReminderRule::resolve(QStringLiteral("2026-03-30"), -1, QStringLiteral("09:00"), QTimeZone("Europe/Berlin")),
        utc(2026, 3, 29, 7, 0));

    // Each of the first five rows lacks one thing the due-day path needs: a due day, a real zone,
    // a local time, the exact lower-case mode, or a time that can be read. They all fall back to
    // the stored 1 March instant. In the last row the stored text itself cannot be read, so
    // nothing is left to fall back on.
    struct Fallback {
        ReminderRecord reminder;
        std::optional<QString> due;
        std::optional<QDateTime> instant;
    } fallbacks[] = {
        {dayBefore, std::nullopt, utc(2026, 3, 1, 8, 0)}, // no due day
        {reminder("2026-03-01T08:00:00Z", QStringLiteral("relative"), -1, QStringLiteral("09:00"),
             QStringLiteral("Mars/Olympus_Mons")),
            QStringLiteral("2026-03-30"), utc(2026, 3, 1, 8, 0)},
        {reminder("2026-03-01T08:00:00Z", QStringLiteral("relative"), -1, std::nullopt, QStringLiteral("Europe/Berlin")),
            QStringLiteral("2026-03-30"), utc(2026, 3, 1, 8, 0)},
        {reminder("2026-03-01T08:00:00Z", QStringLiteral("Relative"), -1, QStringLiteral("09:00"),
             QStringLiteral("Europe/Berlin")),
            QStringLiteral("2026-03-30"), utc(2026, 3, 1, 8, 0)},
        {reminder("2026-03-01T08:00:00Z", QStringLiteral("relative"), -1, QStringLiteral("nine"),
             QStringLiteral("Europe/Berlin")),
            QStringLiteral("2026-03-30"), utc(2026, 3, 1, 8, 0)},
        {reminder("yesterday"), QStringLiteral("2026-03-30"), std::nullopt},
    };
    for (const Fallback& f : fallbacks)
        EXPECT_EQ(ReminderRule::effectiveDate(f.reminder, f.due), f.instant) << f.reminder.remindAt.toStdString();
}

TEST(ReminderRule, StoredRemindersAsThePopoverShowsThem)
{
    const QTimeZone berlin("Europe/Berlin");
    const ReminderRecord dayBefore = reminder("2026-03-01T08:00:00Z", QStringLiteral("relative"), -1,
        QStringLiteral("09:00"), QStringLiteral("Asia/Tokyo"));
    // A relative reminder is summarised by its offset and local time alone, so neither the display
    // zone nor the reminder's own Tokyo zone may change the result.
    for (const QTimeZone& zone : {QTimeZone::utc(), berlin, QTimeZone("America/New_York")})
        EXPECT_EQ(When::summary(dayBefore, zone), When::Summary(When::Relative{-1, QStringLiteral("09:00")}));

    // A fixed reminder falls on different days in different zones.
    const ReminderRecord late = reminder("2026-03-03T23:30:00Z");
    EXPECT_EQ(When::summary(late, QTimeZone::utc()),
        When::Summary(When::Fixed{QStringLiteral("2026-03-03"), QStringLiteral("23:30")}));
    // Berlin's extra hour carries 23:30 UTC past midnight, so the day key has to come from the
    // converted time, not from the stored text.
    EXPECT_EQ(When::summary(late, berlin),
        When::Summary(When::Fixed{QStringLiteral("2026-03-04"), QStringLiteral("00:30")}));

    // Marked relative but without a local time, the reminder is shown as fixed, using its stored
    // instant.
    EXPECT_EQ(When::summary(reminder("2026-03-03T23:30:00Z", QStringLiteral("relative"), -1), berlin),
        When::Summary(When::Fixed{QStringLiteral("2026-03-04"), QStringLiteral("00:30")}));
    // An unreadable instant shows the same as having no reminder at all.
    EXPECT_EQ(When::summary(reminder("garbage"), berlin), When::Summary(When::Off{}));
    EXPECT_EQ(When::summary(std::nullopt, berlin), When::Summary(When::Off{}));
}

} // namespace
} // namespace tf
