/*
 * Checks the When functions with fixed days, so no result depends on the current date. Day
 * arithmetic and month grids come first, then the wording of repeats, offsets, headings and
 * reminder summaries. Larger sets are tables looped over with EXPECT_EQ, which lets the loop go on
 * after a failing row. One test changes the default locale of the whole process and restores it
 * before checking its result.
 */
#include "core/present/TestPrinting.h"
#include "core/present/When.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

TEST(When, Shortcuts)
{
    // The weekdays cover the edges of the step to next week's Monday. From Saturday it is two
    // days, from Sunday one, and from a Monday a full seven, since today itself does not count.
    // Thursday moves four days and crosses into the new year.
    struct Case {
        const char* today;
        When::Shortcuts expected;
    } cases[] = {
        {"2026-03-01", {"2026-03-01", "2026-03-02", "2026-03-02"}}, // Sunday
        {"2026-03-02", {"2026-03-02", "2026-03-03", "2026-03-09"}}, // Monday
        {"2026-03-07", {"2026-03-07", "2026-03-08", "2026-03-09"}}, // Saturday
        {"2026-12-31", {"2026-12-31", "2027-01-01", "2027-01-04"}}, // Thursday
    };
    for (const Case& c : cases)
        EXPECT_EQ(When::shortcuts(QString::fromLatin1(c.today)), c.expected) << c.today;
}

TEST(When, DayAndMonthArithmetic)
{
    EXPECT_EQ(When::shift(QStringLiteral("2026-02-28"), 1), QStringLiteral("2026-03-01"));
    // 2024 is a leap year, so the day after February 28th is still in February, unlike in 2026
    // above.
    EXPECT_EQ(When::shift(QStringLiteral("2024-02-28"), 1), QStringLiteral("2024-02-29"));
    EXPECT_EQ(When::shift(QStringLiteral("2026-01-01"), -1), QStringLiteral("2025-12-31"));
    EXPECT_EQ(When::shift(QStringLiteral("2026-03-29"), 1), QStringLiteral("2026-03-30")); // a clock change is a day
    // Out-of-range months and days roll over.
    EXPECT_EQ(When::shift(QStringLiteral("2026-02-30"), 0), QStringLiteral("2026-03-02"));
    // Month 13 is January plus twelve months, so the year moves on by one.
    EXPECT_EQ(When::shift(QStringLiteral("2026-13-01"), 0), QStringLiteral("2027-01-01"));
    // A key without a day number stands for the first of the month.
    EXPECT_EQ(When::shift(QStringLiteral("2026-03"), 0), QStringLiteral("2026-03-01"));
    // No year and month: unchanged.
    EXPECT_EQ(When::shift(QStringLiteral("soon"), 3), QStringLiteral("soon"));
    EXPECT_EQ(When::shift(QStringLiteral("2026"), 3), QStringLiteral("2026"));

    EXPECT_EQ(When::month(QStringLiteral("2026-01"), 1), QStringLiteral("2026-02-01"));
    // The day is dropped before the month is moved, so the 31st neither spills into March nor is
    // cut to the 28th.
    EXPECT_EQ(When::month(QStringLiteral("2026-01-31"), 1), QStringLiteral("2026-02-01"));
    EXPECT_EQ(When::month(QStringLiteral("2026-01"), -1), QStringLiteral("2025-12-01"));
    // Fourteen months from January are one year and two months.
    EXPECT_EQ(When::month(QStringLiteral("2026-01"), 14), QStringLiteral("2027-03-01"));
}

TEST(When, MonthGrid)
{
    // March 1st, 2026 is a Sunday. A grid starting on Sunday needs no earlier days, one starting
    // on Monday goes back six, and one starting on Saturday goes back one.
    EXPECT_EQ(When::firstShown(QStringLiteral("2026-03"), 1), QStringLiteral("2026-03-01"));
    EXPECT_EQ(When::firstShown(QStringLiteral("2026-03-17"), 2), QStringLiteral("2026-02-23"));
    EXPECT_EQ(When::firstShown(QStringLiteral("2026-03"), 7), QStringLiteral("2026-02-28"));

    const auto february = When::weeks(QStringLiteral("2026-02"), 1);
    // February 2026 starts on a Sunday and has 28 days, so it fills four rows exactly, with no
    // days from other months.
    ASSERT_EQ(february.size(), 4u);
    EXPECT_EQ(february.front().front(), QStringLiteral("2026-02-01"));
    EXPECT_EQ(february.back().back(), QStringLiteral("2026-02-28"));

    // August 2026 begins on a Saturday: with weeks from Sunday it needs six rows.
    const auto august = When::weeks(QStringLiteral("2026-08"), 1);
    // Six days of July and 31 of August make 37 cells, two more than five rows hold.
    ASSERT_EQ(august.size(), 6u);
    EXPECT_EQ(august.front().front(), QStringLiteral("2026-07-26"));
    EXPECT_EQ(august.back().front(), QStringLiteral("2026-08-30"));
    EXPECT_EQ(august.back().back(), QStringLiteral("2026-09-05"));
    // With weeks from Monday the grid of March 2026 starts in February and runs into April.
    const auto march = When::weeks(QStringLiteral("2026-03"), 2);
    ASSERT_EQ(march.size(), 6u);
    EXPECT_EQ(march[0][0], QStringLiteral("2026-02-23"));
    // Six days of February come first, so the 31st is cell 36 counted from 0: row 5, column 1.
    EXPECT_EQ(march[5][1], QStringLiteral("2026-03-31"));
    // Text without a year and month gives no rows at all, unlike shift, which hands such text
    // back.
    EXPECT_TRUE(When::weeks(QStringLiteral("soon"), 1).empty());
}

TEST(When, RepeatLabelsAndOffsetWords)
{
    // An interval without a type still means no repeat, and a type without an interval reads like
    // an interval of one. A type outside the known words is put into the sentence as it stands.
    struct Repeat {
        std::optional<QString> type;
        std::optional<std::int64_t> interval;
        const char* label;
    } repeats[] = {
        {std::nullopt, std::nullopt, "Never"},
        {std::nullopt, 3, "Never"},
        {QStringLiteral("week"), std::nullopt, "Weekly"},
        {QStringLiteral("week"), 2, "Every 2 weeks"},
        {QStringLiteral("day"), 3, "Every 3 days"},
        {QStringLiteral("year"), 1, "Yearly"},
        {QStringLiteral("Week"), 1, "Every 1 Weeks"}, // types compare exactly
    };
    for (const Repeat& r : repeats)
        EXPECT_EQ(When::repeatLabel(r.type, r.interval), QString::fromLatin1(r.label)) << r.label;

    // Just the offset of exactly -7 is worded as a week; -14 stays in days. The smallest 64-bit
    // value has no positive counterpart in its own type, so plain negation would overflow, yet its
    // full size must appear in the words.
    struct Offset {
        std::int64_t offset;
        const char* words;
    } offsets[] = {
        {-7, "1 week before"},
        {0, "Same day"},
        {-1, "1 day before"},
        {-14, "14 days before"},
        {1, "1 day after"},
        {2, "2 days after"},
        {std::numeric_limits<std::int64_t>::min(), "9223372036854775808 days before"},
    };
    for (const Offset& o : offsets)
        EXPECT_EQ(When::offsetWords(o.offset), QString::fromLatin1(o.words)) << o.offset;
}

TEST(When, SwitchingTheReminderOn)
{
    const QString today = QStringLiteral("2026-03-03");
    const QString tomorrow = QStringLiteral("2026-03-04");
    // For a to-do due today the time is the next full hour, strictly after now and no earlier than
    // 09:00: 21:30 still gives 22:00, but from 22:00 on the reminder moves to a fixed time
    // tomorrow. A past due day is treated like none. A later due day gets 09:00 whatever the time
    // is now.
    struct Case {
        std::optional<QString> due;
        const char* now;
        When::Summary summary;
    } cases[] = {
        {today, "08:59", When::Relative{0, QStringLiteral("09:00")}},
        {today, "09:00", When::Relative{0, QStringLiteral("10:00")}},
        {today, "21:30", When::Relative{0, QStringLiteral("22:00")}},
        {today, "22:00", When::Fixed{tomorrow, QStringLiteral("09:00")}},
        {today, "", When::Relative{0, QStringLiteral("09:00")}}, // sorts before 09:00
        {today, "x9:30", When::Relative{0, QStringLiteral("01:00")}}, // no hour reads as 0
        {std::nullopt, "12:00", When::Fixed{tomorrow, QStringLiteral("09:00")}},
        {QStringLiteral("2026-03-01"), "12:00", When::Fixed{tomorrow, QStringLiteral("09:00")}},
        {QStringLiteral("2026-03-10"), "23:00", When::Relative{0, QStringLiteral("09:00")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(When::switchOn(c.due, today, QString::fromLatin1(c.now)), c.summary) << c.now;
}

TEST(When, HeadingsAndShortDates)
{
    const QString today = QStringLiteral("2026-03-03");
    // Without a due day the last argument chooses the word.
    EXPECT_EQ(When::heading(std::nullopt, today, true), QStringLiteral("Reminder"));
    EXPECT_EQ(When::heading(std::nullopt, today, false), QStringLiteral("When"));
    EXPECT_EQ(When::heading(today, today, false), QStringLiteral("Due Today"));
    // The date carries no year while it shares today's; the 2027 date below does.
    EXPECT_EQ(When::heading(QStringLiteral("2026-03-05"), today, false), QStringLiteral("Due Thu, Mar 5"));
    EXPECT_EQ(When::heading(QStringLiteral("2027-01-06"), today, false), QStringLiteral("Due Wed, Jan 6, 2027"));
    EXPECT_EQ(When::compactHeading(QStringLiteral("2027-01-06"), today, false), QStringLiteral("Due Jan 6, 2027"));
    EXPECT_EQ(When::compactHeading(QStringLiteral("2026-03-05"), today, false), QStringLiteral("Due Mar 5"));
    EXPECT_EQ(When::compactHeading(today, today, false), QStringLiteral("Due Today"));
    EXPECT_EQ(When::compactDate(QStringLiteral("2027-01-06"), today), QStringLiteral("Jan 6, 2027"));
}

TEST(When, ShortDatesAreEnglishWhateverTheLocale)
{
    // A default-constructed QLocale takes the current default, which makes it a copy to restore
    // from.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString text = When::shortDate(QStringLiteral("2026-03-03"), QStringLiteral("2026-01-01"));
    // Restored before the check, so that tests run later in the same process do not inherit
    // German.
    QLocale::setDefault(before);
    EXPECT_EQ(text, QStringLiteral("Tue, Mar 3"));
}

TEST(When, ReminderSummaryLines)
{
    const When::Summary fixed = When::Fixed{QStringLiteral("2026-03-03"), QStringLiteral("14:30")};
    // Relative to a due Tuesday this falls on a Monday, so the weekly line names Monday, the day
    // of the reminder and not the due day.
    const When::Summary dayBefore = When::Relative{-1, QStringLiteral("09:00")};
    const std::optional<QString> tuesday = QStringLiteral("2026-03-03");
    const std::optional<QString> week = QStringLiteral("week");
    // A fixed reminder knows its own day, so it can say "Every Tuesday" without a due day; a
    // relative one needs the due day to find the weekday and otherwise keeps its offset words. A
    // missing interval counts as weekly here, an interval of 2 does not.
    struct Case {
        When::Summary summary;
        std::optional<QString> due;
        std::optional<QString> type;
        std::optional<std::int64_t> interval;
        const char* today;
        const char* text;
    } cases[] = {
        {When::Off{}, tuesday, week, 1, "2026-02-10", "Off"},
        {fixed, std::nullopt, std::nullopt, std::nullopt, "2026-02-10", "Tue, Mar 3 at 14:30"},
        {fixed, std::nullopt, std::nullopt, std::nullopt, "2025-12-30", "Tue, Mar 3, 2026 at 14:30"},
        {fixed, std::nullopt, week, std::nullopt, "2026-02-10", "Every Tuesday at 14:30"},
        {dayBefore, std::nullopt, std::nullopt, std::nullopt, "2026-02-10", "1 day before at 09:00"},
        {dayBefore, tuesday, week, 1, "2026-02-10", "Every Monday at 09:00"},
        {dayBefore, tuesday, week, 2, "2026-02-10", "1 day before at 09:00"}, // every two weeks is not weekly
        {dayBefore, std::nullopt, week, 1, "2026-02-10", "1 day before at 09:00"}, // no due day to name
    };
    for (const Case& c : cases)
        EXPECT_EQ(When::summary(c.summary, c.due, c.type, c.interval, QString::fromLatin1(c.today)),
            QString::fromLatin1(c.text));
}

} // namespace
} // namespace tf
