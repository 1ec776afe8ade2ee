/*
 * Checks the wording made from a to-do line's fields: the label for day, time and repeat, the
 * suggestion for a typed text, and the summary. The rows give input and expected text side by side
 * and whole strings are compared, so a change of wording shows up here. The label and suggestion
 * tests share one fixed now and zone, which keeps words such as Today and Tomorrow independent of
 * the machine's clock.
 */
#include "core/present/QuickAdd.h"

#include "core/model/values/LocalTime.h"

#include "core/present/TestTexts.h"

#include <gtest/gtest.h>

#include <vector>

namespace tf {
namespace {

// New York is five hours behind UTC on 5 March and four from 8 March on, so a UTC reminder can
// fall on another local day.
const QTimeZone kNewYork("America/New_York");
// Thursday 2026-03-05, 10:00 in New York.
const QDateTime kNewYorkNow = LocalTime::resolve(QDate(2026, 3, 5), QTime(10, 0), kNewYork);

using testing::opt;

TEST(QuickAddLabel, Label)
{
    struct Case {
        const char* due;
        const char* remind;
        const char* type;
        std::optional<std::int64_t> interval;
        const char* expected;
    };
    // Reminder times are told in the zone: 22:00Z less five hours is 5 PM. Up to six days ahead a
    // day goes by its weekday, so the 11th is Wednesday, while the 12th, a Thursday like today,
    // gets its date. Parts that cannot be read are left out, down to an empty label.
    const std::vector<Case> cases{
        {"2026-03-06", "2026-03-06T22:00:00Z", nullptr, {}, "Tomorrow at 5 PM"},
        {"2026-03-05", "2026-03-05T05:15:00Z", nullptr, {}, "Today at 12:15 AM"},
        {"2026-03-05", "2026-03-05T17:00:00.250Z", nullptr, {}, "Today at 12 PM"},
        // Clocks in New York moved on 8 March: 13:30 UTC is 9:30 there.
        {"2026-03-09", "2026-03-09T13:30:00Z", "week", 1, "Monday at 9:30 AM · Weekly"},
        {nullptr, "2026-03-06T01:00:00Z", nullptr, {}, "At 8 PM"},
        {nullptr, "2026-03-06T01:00:00+00:00", nullptr, {}, "At 8 PM"},
        {nullptr, "2026-03-06t01:00:00.123456z", nullptr, {}, "At 8 PM"},
        {nullptr, nullptr, "month", {}, "Monthly"},
        {"2026-03-05", nullptr, "day", 3, "Today · Every 3 days"},
        {nullptr, nullptr, "week", 2, "Every 2 weeks"},
        {nullptr, nullptr, "fortnight", 1, "Every fortnight"},
        {"2026-03-08", nullptr, nullptr, {}, "Sunday"},
        {"2026-03-11", nullptr, nullptr, {}, "Wednesday"},
        {"2026-03-12", nullptr, nullptr, {}, "Mar 12"},
        {"2026-03-04", nullptr, nullptr, {}, "Mar 4"},
        {"2027-01-02", nullptr, nullptr, {}, "Jan 2, 2027"},
        {"2026-3-7", nullptr, nullptr, {}, "Saturday"},
        {"2026-02-30", "not a time", nullptr, {}, ""},
        {"2026-03", "2026-03-06 01:00:00Z", nullptr, {}, ""},
        {nullptr, nullptr, nullptr, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        QuickAdd q;
        q.dueDate = opt(c.due);
        q.remindAt = opt(c.remind);
        q.recurrenceType = opt(c.type);
        q.recurrenceInterval = c.interval;
        EXPECT_EQ(QuickAdd::label(q, kNewYorkNow, kNewYork), QString::fromUtf8(c.expected));
    }

    // With no today to count from, a due day is written out in full.
    QuickAdd due;
    due.dueDate = QStringLiteral("2026-03-05");
    EXPECT_EQ(QuickAdd::label(due, QDateTime(), kNewYork), QStringLiteral("Mar 5, 2026"));
}

TEST(QuickAddLabel, Suggestion)
{
    struct Case {
        const char* text;
        const char* label; // nullptr: no suggestion
        const char* title = nullptr;
    };
    // A suggestion needs a date or repeat and also words left for a title, so a lone "tomorrow"
    // gives none. The star is not read here: "!" stays in the title.
    const std::vector<Case> cases{
        {"tomorrow", nullptr},
        {"\ttomorrow ", nullptr},
        {"buy milk tomorrow", "Tomorrow", "buy milk"},
        {"buy milk tomorrow 5pm !", "Tomorrow at 5 PM", "buy milk !"},
        {"water plants every saturday", "Saturday · Weekly", "water plants"},
        {"buy milk !", nullptr},
        {"buy milk #shop", nullptr},
        {"buy milk", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto s = QuickAdd::suggestion(QString::fromUtf8(c.text), kNewYorkNow, kNewYork);
        // A mismatch ends the test here, so the lines below do not meet a row without a label.
        ASSERT_EQ(s.has_value(), c.label != nullptr);
        if (!s)
            continue;
        EXPECT_EQ(s->label, QString::fromUtf8(c.label));
        EXPECT_EQ(s->quick.title, QString::fromUtf8(c.title));
        EXPECT_FALSE(s->quick.starred);
    }
}

TEST(QuickAddLabel, Summary)
{
    // An interval of 1 reads "every week" and 3 reads "every 3 days"; the title does not appear in
    // the summary.
    const QuickAdd full{QStringLiteral("x"), QStringLiteral("2026-03-04"), std::nullopt, QStringLiteral("week"), 1, true,
        {QStringLiteral("shop")}};
    EXPECT_EQ(full.summary(), QStringLiteral("due 2026-03-04, every week, starred, #shop"));
    const QuickAdd other{QStringLiteral("x"), std::nullopt, QStringLiteral("2026-03-04T09:00:00Z"), QStringLiteral("day"),
        3, false, {QStringLiteral("a"), QStringLiteral("b")}};
    EXPECT_EQ(other.summary(), QStringLiteral("reminder 2026-03-04T09:00:00Z, every 3 days, #a #b"));
    QuickAdd plain;
    plain.title = QStringLiteral("x");
    EXPECT_EQ(plain.summary(), QString());
}

} // namespace
} // namespace tf
