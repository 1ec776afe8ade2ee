/*
 * Checks due-day labels, tones and summaries, and relative times, against fixed dates so that
 * results do not depend on when the tests run. Dates and reminders are built in UTC and read back
 * through a chosen zone and locale. The short and long label tables expect English, so the default
 * locale must be English there; the one test that changes it puts it back at the end.
 */
#include "core/present/DueLabel.h"
#include "core/present/RelativeTime.h"
#include "core/present/TestPrinting.h"
#include "core/store/DayKey.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

const QString today = QStringLiteral("2025-03-10"); // a Monday

struct LabelCase {
    const char* due;
    const char* label;
};

TEST(DueLabel, ShortLabelsAroundAFixedToday)
{
    // The rows sit on the edges of each form: 6 days ahead is a weekday, 7 a date, and another
    // year brings the year in, even for 2024-12-31, only ten weeks back. Texts that name no real
    // day return unchanged.
    const LabelCase cases[] = {
        {"2025-03-10", "Today"},
        {"2025-03-11", "Tomorrow"},
        {"2025-03-09", "Yesterday"},
        {"2025-03-12", "Wednesday"}, // two days ahead
        {"2025-03-16", "Sunday"},    // six days
        {"2025-03-17", "Mon, Mar 17"},
        {"2025-03-01", "Sat, Mar 1"}, // past, the same year
        {"2026-01-05", "Jan 5, 2026"},
        {"2024-12-31", "Dec 31, 2024"},
        {"someday", "someday"},
        {"2025-02-30", "2025-02-30"}, // no such day
    };
    for (const LabelCase& c : cases)
        EXPECT_EQ(DueLabel::shortLabel(QString::fromLatin1(c.due), today), QString::fromUtf8(c.label)) << c.due;
}

TEST(DueLabel, OneDayAskedAgainFollowsItsPatternAndTheLocaleOfTheMoment)
{
    // The default locale is shared by the whole process, so it is kept here and restored after the
    // loop; otherwise later tests would run in the last locale set.
    const QLocale before;
    struct Case {
        QLocale::Language language;
        QLocale::Territory territory;
        const char* today;
        const char* label;
    };
    // 2025-03-12 each time: first as a weekday, then as a date, then in German.
    const Case cases[] = {
        {QLocale::English, QLocale::UnitedStates, "2025-03-10", "Wednesday"},
        {QLocale::English, QLocale::UnitedStates, "2025-01-01", "Wed, Mar 12"},
        {QLocale::English, QLocale::UnitedStates, "2025-03-10", "Wednesday"},
        {QLocale::German, QLocale::Germany, "2025-03-10", "Mittwoch"},
        {QLocale::English, QLocale::UnitedStates, "2025-03-10", "Wednesday"},
    };
    // The order of the rows matters. The second asks for the same day 70 days ahead, which needs
    // another pattern, and the third returns to the first: text kept by day alone would give "Wed,
    // Mar 12" again. The German row does the same for the locale.
    for (const Case& c : cases) {
        QLocale::setDefault(QLocale(c.language, c.territory));
        // A failed EXPECT does not leave the function, so the restoring line below is still
        // reached.
        EXPECT_EQ(DueLabel::shortLabel(QStringLiteral("2025-03-12"), QString::fromLatin1(c.today)),
            QString::fromUtf8(c.label))
            << c.today << " " << QLocale().name().toStdString();
    }
    QLocale::setDefault(before);
}

TEST(DueLabel, DaysCountCalendarDaysAcrossAClockChange)
{
    // 2025-03-30 is the day clocks go forward in Europe: still six calendar days from the 24th.
    EXPECT_EQ(DueLabel::shortLabel(QStringLiteral("2025-03-30"), QStringLiteral("2025-03-24")), QStringLiteral("Sunday"));
    // Month ends roll into the next month for tomorrow and yesterday.
    EXPECT_EQ(DueLabel::shortLabel(QStringLiteral("2025-03-01"), QStringLiteral("2025-02-28")), QStringLiteral("Tomorrow"));
    // Going back one day from 1 January crosses the year, yet the answer is still "Yesterday", as
    // that test comes before the years are compared.
    EXPECT_EQ(DueLabel::shortLabel(QStringLiteral("2024-12-31"), QStringLiteral("2025-01-01")), QStringLiteral("Yesterday"));
}

TEST(DueLabel, LongLabelsHaveNoYesterdayAndNoWeekdayOnlyForm)
{
    // The long form leaves out the year, so 2026-01-05 has none here, while the short label writes
    // "Jan 5, 2026".
    const LabelCase cases[] = {
        {"2025-03-10", "Today"},
        {"2025-03-11", "Tomorrow"},
        {"2025-03-09", "Sunday, March 9"},
        {"2025-03-12", "Wednesday, March 12"},
        {"2026-01-05", "Monday, January 5"},
        {"not a day", "not a day"},
    };
    for (const LabelCase& c : cases)
        EXPECT_EQ(DueLabel::longLabel(QString::fromLatin1(c.due), today), QString::fromUtf8(c.label)) << c.due;
}

TEST(DueLabel, ToneComparesKeysAsText)
{
    EXPECT_EQ(DueLabel::tone(today, today), DueTone::today);
    EXPECT_EQ(DueLabel::tone(QStringLiteral("2025-03-09"), today), DueTone::overdue);
    EXPECT_EQ(DueLabel::tone(QStringLiteral("2025-03-11"), today), DueTone::later);
    // Each tone must survive the trip to its stored text and back.
    for (DueTone tone : {DueTone::overdue, DueTone::today, DueTone::later})
        EXPECT_EQ(dueToneFromRawValue(rawValue(tone)), tone);
    EXPECT_EQ(dueToneFromRawValue(QStringLiteral("Today")), std::nullopt);
}

TEST(DueLabel, SummaryJoinsDueDayReminderAndRepeat)
{
    // Berlin is one hour ahead of UTC on these March days, before summer time starts, so 08:00 UTC
    // is expected as 9:00.
    const Calendar berlin{QTimeZone("Europe/Berlin"), QLocale(QLocale::English, QLocale::UnitedStates), 2};
    const QDateTime nineOnTheDay(QDate(2025, 3, 10), QTime(8, 0), QTimeZone::utc());   // 09:00 in Berlin
    const QDateTime nineNextDay(QDate(2025, 3, 11), QTime(8, 0), QTimeZone::utc());
    const QDateTime lateEvening(QDate(2025, 3, 10), QTime(23, 30), QTimeZone::utc()); // 00:30 on the 11th in Berlin
    // U+202F is the narrow no-break space that the locale data puts before AM; an ordinary space
    // would not match.
    const QString nine = QStringLiteral("9:00\u202FAM");
    // The rows cover a due day alone, a reminder on the same day, on another day and without a due
    // day, then repeat alone and nothing at all. The reminder's day is named only when it adds
    // something: same day gives "Today 9:00", another day "Today · Tomorrow 9:00".
    struct Case {
        std::optional<QString> due;
        std::optional<QDateTime> reminder;
        bool repeats;
        std::optional<QString> summary;
    } cases[] = {
        {today, std::nullopt, false, QStringLiteral("Today")},
        {today, nineOnTheDay, false, QStringLiteral("Today ") + nine},
        {today, nineNextDay, false, QStringLiteral("Today \u00B7 Tomorrow ") + nine},
        // The reminder's day is read in the calendar's zone, not in UTC.
        {today, lateEvening, true, QStringLiteral("Today \u00B7 Tomorrow 12:30\u202FAM \u21BB")},
        {std::nullopt, nineNextDay, false, QStringLiteral("Tomorrow ") + nine},
        {std::nullopt, std::nullopt, true, QStringLiteral("\u21BB")},
        {std::nullopt, std::nullopt, false, std::nullopt},
    };
    // An expected nullopt is printed as "none", since the message needs some text.
    for (const Case& c : cases)
        EXPECT_EQ(DueLabel::summary(c.due, c.reminder, c.repeats, today, berlin), c.summary)
            << c.summary.value_or(QStringLiteral("none")).toStdString();

    // The time follows the locale's 12- or 24-hour form.
    const Calendar german{QTimeZone("Europe/Berlin"), QLocale(QLocale::German, QLocale::Germany), 2};
    // "Today" stays English because only the time takes the calendar's locale.
    EXPECT_EQ(DueLabel::summary(today, nineOnTheDay, false, today, german), QStringLiteral("Today 09:00"));
}

// Zones without a standard name write the time with their own offset at
// the reminder's instant, as named zones do, on the night the clocks move.
TEST(DueLabel, SummaryTimesInZonesWithoutAStandardName)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QString day = QStringLiteral("2025-03-30"); // clocks go forward at 01:00 UTC in Europe
    // The two instants are one hour apart around the change. In Berlin they read 1:30 and 3:30, as
    // the hour from 2:00 is skipped; with a fixed offset they stay one hour apart.
    const QDateTime beforeChange(QDate(2025, 3, 30), QTime(0, 30), QTimeZone::utc());
    const QDateTime afterChange(QDate(2025, 3, 30), QTime(1, 30), QTimeZone::utc());
    // The rule string is in POSIX form, where the sign is reversed: CET-1 is one hour ahead of
    // UTC. Summer time runs from the last Sunday of March to the last Sunday of October, so it
    // must give the same times as Berlin.
    struct Case {
        const char* zone;
        QTimeZone timeZone;
        const char* before;
        const char* after;
    } cases[] = {
        {"fixed offset", QTimeZone(5 * 3600 + 1800), "6:00\u202FAM", "7:00\u202FAM"},
        {"negative fixed offset", QTimeZone(-3 * 3600), "9:30\u202FPM", "10:30\u202FPM"},
        {"rule string", QTimeZone("CET-1CEST,M3.5.0,M10.5.0/3"), "1:30\u202FAM", "3:30\u202FAM"},
        {"named", QTimeZone("Europe/Berlin"), "1:30\u202FAM", "3:30\u202FAM"},
        {"UTC", QTimeZone::utc(), "12:30\u202FAM", "1:30\u202FAM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        // A zone the system cannot build ends the test here, before its times are compared.
        ASSERT_TRUE(c.timeZone.isValid());
        const Calendar calendar{c.timeZone, english, 2};
        // The due day comes from the zone itself: three hours behind UTC, 00:30 on the 30th is
        // still 21:30 on the 29th. Taking it this way keeps the reminder on the due day, so no
        // second day is written.
        const QString dueDay = DayKey::localDate(beforeChange, 0, c.timeZone);
        // The day part is borrowed from shortLabel(), which leaves only the time to be stated in
        // the table.
        EXPECT_EQ(DueLabel::summary(dueDay, beforeChange, false, day, calendar),
            DueLabel::shortLabel(dueDay, day) + u' ' + QString::fromUtf8(c.before));
        EXPECT_EQ(DueLabel::summary(dueDay, afterChange, false, day, calendar),
            DueLabel::shortLabel(dueDay, day) + u' ' + QString::fromUtf8(c.after));
    }
    // A 24-hour locale in a rule-string zone.
    const Calendar german{QTimeZone("CET-1CEST,M3.5.0,M10.5.0/3"), QLocale(QLocale::German, QLocale::Germany), 2};
    // 01:30 UTC is already summer time, two hours ahead, hence 03:30.
    EXPECT_EQ(DueLabel::summary(day, afterChange, false, day, german), QStringLiteral("Today 03:30"));
}

TEST(RelativeTime, EachTextIsInTheLocaleAskedFor)
{
    const QDateTime now(QDate(2026, 3, 3), QTime(12, 0), QTimeZone::utc());
    const QDateTime before = now.addSecs(-120);
    // German is asked for twice and English again afterwards, so a formatter kept from an earlier
    // call in another locale would show up.
    struct Case {
        QLocale locale;
        const char* text;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "2 minutes ago"},
        {QLocale(QLocale::German, QLocale::Germany), "vor 2 Minuten"},
        {QLocale(QLocale::German, QLocale::Germany), "vor 2 Minuten"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "2 minutes ago"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RelativeTime::text(before, now, c.locale), QString::fromUtf8(c.text)) << c.locale.name().toStdString();
    }
}

TEST(RelativeTime, LargestWholeUnitOfTheElapsedMinutes)
{
    const QDateTime now(QDate(2026, 3, 3), QTime(12, 0), QTimeZone::utc());
    // Parts of a unit are dropped, never rounded up: 119 seconds is 1 minute and 13 days is 1
    // week. Months go by the calendar, so 28 days make a month here only because February 2026 has
    // 28; one minute less leaves 27 whole days, or 3 weeks.
    struct Case {
        qint64 msBefore;
        const char* text;
    } cases[] = {
        {-60'000, "just now"}, // in the future
        {0, "just now"},
        {59'900, "just now"},
        {60'000, "1 minute ago"},
        {119'000, "1 minute ago"},
        {120'000, "2 minutes ago"},
        {3'599'000, "59 minutes ago"},
        {3'600'000, "1 hour ago"},
        {86'399'000, "23 hours ago"},
        {86'400'000, "1 day ago"},
        {6 * 86'400'000LL, "6 days ago"},
        {13 * 86'400'000LL, "1 week ago"},
        {27 * 86'400'000LL, "3 weeks ago"},
        {28 * 86'400'000LL, "1 month ago"}, // 3 February to 3 March: a calendar month
        {28 * 86'400'000LL - 60'000, "3 weeks ago"}, // 27 whole days
        {400 * 86'400'000LL, "1 year ago"},
    };
    for (const Case& c : cases) {
        // The offset is subtracted, so the negative first row lies one minute after now.
        EXPECT_EQ(RelativeTime::text(now.addMSecs(-c.msBefore), now, QLocale(QLocale::English, QLocale::UnitedStates)),
            QString::fromLatin1(c.text))
            << c.msBefore;
    }
}

} // namespace
} // namespace tf
