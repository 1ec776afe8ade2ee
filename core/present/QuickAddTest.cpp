/*
 * Exercises the reading of typed to-do lines and the editing of tags in them. Most tests are
 * tables of text, now and expected fields which check() parses in the Berlin zone and compares
 * field by field; the others build their own now to reach a bad zone, a missing today or the last
 * year. Nothing reads the machine's clock, so results repeat. Expected reminders are in UTC, one
 * hour behind Berlin in winter and two from 29 March 2026.
 */
#include "core/present/QuickAdd.h"

#include "core/model/values/LocalTime.h"

#include "core/present/TestTexts.h"

#include <gtest/gtest.h>

#include <vector>

namespace tf {
namespace {

const QTimeZone kBerlin("Europe/Berlin");

// A wall-clock time "YYYY-MM-DD HH:MM" in Berlin.
QDateTime berlin(const char* local)
{
    const QDateTime wall = QDateTime::fromString(QString::fromLatin1(local), QStringLiteral("yyyy-MM-dd HH:mm"));
    // Goes through the same resolve the parser uses, so now and the parsed times treat clock
    // changes alike.
    return LocalTime::resolve(wall.date(), wall.time(), kBerlin);
}

using testing::opt;

// "week/2" for a repeat, nullptr for none.
struct Case {
    // The fields left out at the end of a row are expectations too: no due day, reminder, repeat,
    // star or tags.
    const char* text;
    const char* now; // Berlin; 2026-03-05 is a Thursday
    const char* title;
    const char* due = nullptr;
    const char* remind = nullptr;
    const char* repeat = nullptr;
    bool starred = false;
    QStringList tags = {};
};

std::optional<QString> repeatOf(const QuickAdd& q)
{
    if (!q.recurrenceType)
        return std::nullopt;
    // A type without an interval shows as "week/-1", so it cannot pass for a real repeat.
    return QStringLiteral("%1/%2").arg(*q.recurrenceType).arg(q.recurrenceInterval.value_or(-1));
}

void check(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        // Names the text and its now on failure, as the same text occurs with different nows.
        SCOPED_TRACE(QStringLiteral("%1 at %2").arg(QString::fromUtf8(c.text), QString::fromLatin1(c.now)).toStdString());
        const QuickAdd q = QuickAdd::parse(QString::fromUtf8(c.text), berlin(c.now), kBerlin, true, true);
        // EXPECT rather than ASSERT, so one run reports all the wrong fields of a row and goes on
        // to the next.
        EXPECT_EQ(q.title, QString::fromUtf8(c.title));
        EXPECT_EQ(q.dueDate, opt(c.due));
        EXPECT_EQ(q.remindAt, opt(c.remind));
        EXPECT_EQ(repeatOf(q), opt(c.repeat));
        EXPECT_EQ(q.starred, c.starred);
        EXPECT_EQ(q.tags, c.tags);
    }
}

// Thursday, 09:00Z. Times up to ten o'clock have passed, so without a day they move to the 6th.
constexpr const char* kThu = "2026-03-05 10:00";

TEST(QuickAdd, StageOrder)
{
    // Shows which stage gets which words. "every monday tomorrow" takes its day from the repeat,
    // the 9th, and keeps "tomorrow" as its title. "every day 9am" has no day of its own, and nine
    // has passed, so it starts on the 6th at 08:00Z. Texts used up entirely, such as "every
    // thursday", come back whole as the title.
    check({
        {"tomorrow", kThu, "tomorrow", "2026-03-06"},
        {"today tomorrow", kThu, "tomorrow", "2026-03-05"},
        {"every monday tomorrow", kThu, "tomorrow", "2026-03-09", nullptr, "week/1"},
        {"every thursday", kThu, "every thursday", "2026-03-05", nullptr, "week/1"},
        {"run every other tue", kThu, "run", "2026-03-10", nullptr, "week/2"},
        {"buy milk every 2 weeks", kThu, "buy milk", nullptr, nullptr, "week/2"},
        {"every other day", kThu, "every other day", nullptr, nullptr, "day/2"},
        {"run every 1 week", kThu, "run", nullptr, nullptr, "week/1"},
        {"run every 0 days", kThu, "run", nullptr, nullptr, "day/1"},
        {"taxes annually", kThu, "taxes", nullptr, nullptr, "year/1"},
        {"water Monthly", kThu, "water", nullptr, nullptr, "month/1"},
        {"stretch every day 9am", kThu, "stretch", "2026-03-06", "2026-03-06T08:00:00Z", "day/1"},
        {"pay rent every month on the 31st", "2026-02-10 10:00", "pay rent", "2026-02-28", nullptr, "month/1"},
        {"pay rent every month on the 15th", "2026-03-20 10:00", "pay rent", "2026-04-15", nullptr, "month/1"},
        {"rent every month on the 0th", kThu, "rent", "2026-04-01", nullptr, "month/1"},
        {"rent every month on the 31st", "2026-12-31 10:00", "rent", "2026-12-31", nullptr, "month/1"},
    });
}

TEST(QuickAdd, Times)
{
    // The three "call 5pm" rows stand on either side of five o'clock and exactly on it: at 17:00
    // sharp the call already moves to the next day. "x 12am" is midnight at the start of the 6th,
    // whose UTC text still carries the 5th, so the due day follows the zone and not the reminder's
    // date. Out-of-range times such as 9:75pm vanish from the title but set nothing.
    check({
        {"call 5pm", "2026-03-05 18:00", "call", "2026-03-06", "2026-03-06T16:00:00Z"},
        {"call 5pm", "2026-03-05 16:00", "call", "2026-03-05", "2026-03-05T16:00:00Z"},
        {"call 5pm", "2026-03-05 17:00", "call", "2026-03-06", "2026-03-06T16:00:00Z"},
        {"meet friday 5pm", "2026-03-06 18:00", "meet", "2026-03-06", "2026-03-06T16:00:00Z"},
        {"dinner tonight 9pm", kThu, "dinner 9pm", "2026-03-05", "2026-03-05T19:00:00Z"},
        {"dinner tonight", "2026-03-05 21:00", "dinner", "2026-03-05", "2026-03-05T19:00:00Z"},
        {"x 12am", kThu, "x", "2026-03-06", "2026-03-05T23:00:00Z"},
        {"x 12pm", kThu, "x", "2026-03-05", "2026-03-05T11:00:00Z"},
        {"x 12:30AM", kThu, "x", "2026-03-06", "2026-03-05T23:30:00Z"},
        {"x 13pm", kThu, "x", "2026-03-05", "2026-03-05T12:00:00Z"},
        {"x noon", kThu, "x", "2026-03-05", "2026-03-05T11:00:00Z"},
        {"x at 7:05", kThu, "x", "2026-03-06", "2026-03-06T06:05:00Z"},
        {"x tomorrow at 7:05", kThu, "x", "2026-03-06", "2026-03-06T06:05:00Z"},
        {"x 9:75pm", kThu, "x"},
        {"x at 24:00", kThu, "x"},
        {"x at 7:60", kThu, "x"},
        {"afternoon walk", kThu, "afternoon walk"},
        {"x 10 pm", kThu, "x", "2026-03-05", "2026-03-05T21:00:00Z"},
        // The clocks skip 02:00 to 03:00 on 29 March: the transition instant.
        {"call mar 29 2:30am", kThu, "call", "2026-03-29", "2026-03-29T01:00:00Z"},
        // 02:30 happens twice on 25 October: the first one, still in summer time.
        {"call oct 25 2:30am", kThu, "call", "2026-10-25", "2026-10-25T00:30:00Z"},
    });
}

TEST(QuickAdd, Dates)
{
    // Days missing from a month are clamped, while month 13 and year 0 give no day though their
    // words are taken out. A count too long to read acts as 1, so twenty nines mean tomorrow, but
    // 9999999 is readable and too far, so it gives none. The last rows guard the word edges:
    // "todays", "tomorrowland" and "xtmrw" must stay whole.
    check({
        {"xmas dec 25", "2026-12-26 10:00", "xmas", "2027-12-25"},
        {"xmas 25th december", "2026-12-26 10:00", "xmas", "2027-12-25"},
        {"xmas dec 25", "2026-12-25 10:00", "xmas", "2026-12-25"},
        {"x may 5", kThu, "x", "2026-05-05"},
        {"x feb 30", kThu, "x", "2027-02-28"},
        {"x thu, mar 12", kThu, "x", "2026-03-12"},
        {"old 2020-01-01", kThu, "old", "2020-01-01"},
        {"x 2025-02-30", kThu, "x", "2025-02-28"},
        {"x 2025-13-01", kThu, "x"},
        {"x 0000-01-01", kThu, "x"},
        {"x in 0 days", kThu, "x", "2026-03-05"},
        {"x in a week", kThu, "x", "2026-03-12"},
        {"x in three months", kThu, "x", "2026-06-05"},
        {"x in 2 years", "2028-02-29 10:00", "x", "2030-02-28"},
        {"x in 1 month", "2026-01-31 10:00", "x", "2026-02-28"},
        {"x in 99999999999999999999 days", kThu, "x", "2026-03-06"},
        {"x in 9999999 days", kThu, "x"},
        {"x in ٣ days", kThu, "x", "2026-03-06"},
        {"next fri", kThu, "next fri", "2026-03-06"},
        {"x fri", "2026-03-06 10:00", "x", "2026-03-06"},
        {"x next fri", "2026-03-06 10:00", "x", "2026-03-13"},
        {"x next week", "2026-03-08 10:00", "x", "2026-03-09"},
        {"x next week", "2026-03-09 10:00", "x", "2026-03-16"},
        {"plan month", kThu, "plan month"},
        {"pay due friday", kThu, "pay", "2026-03-06"},
        {"pay on Friday", kThu, "pay", "2026-03-06"},
        {"pay by friday", kThu, "pay", "2026-03-06"},
        {"x tmrw", kThu, "x", "2026-03-06"},
        {"x TODAY", kThu, "x", "2026-03-05"},
        {"x todays", kThu, "x todays"},
        {"tomorrowland trip", kThu, "tomorrowland trip"},
        {"xtmrw trip", kThu, "xtmrw trip"},
    });
}

TEST(QuickAdd, TitleStarAndTags)
{
    // A star needs space around it, so "milk!" keeps its mark, and a lone "!" is both star and
    // title. "#tomorrow" is a tag and no date, because the # stands where a rule wants white
    // space. Tags are lower-cased and a repeated one is listed once. In "x ٥pm" the digit matches
    // the rule but is not read, so the words go and no time is set.
    check({
        {"#tomorrow", kThu, "#tomorrow", nullptr, nullptr, nullptr, false, {"tomorrow"}},
        {"buy milk !", kThu, "buy milk", nullptr, nullptr, nullptr, true},
        {"* buy milk", kThu, "buy milk", nullptr, nullptr, nullptr, true},
        {"buy milk!", kThu, "buy milk!"},
        {"!", kThu, "!", nullptr, nullptr, nullptr, true},
        {"call mom, tomorrow", kThu, "call mom", "2026-03-06"},
        {"call mom tomorrow.", kThu, "call mom .", "2026-03-06"},
        {"; call   mom ;", kThu, "call mom"},
        {"line one\nline two\ttomorrow", kThu, "line one line two", "2026-03-06"},
        {"#Shop and #shop", kThu, "#Shop and #shop", nullptr, nullptr, nullptr, false, {"shop"}},
        {"a#b", kThu, "a#b"},
        {"🎉 party tomorrow #fête", kThu, "🎉 party #fête", "2026-03-06", nullptr, nullptr, false, {"fête"}},
        {"שלום tomorrow", kThu, "שלום", "2026-03-06"},
        {"x ٥pm", kThu, "x"},
        {"  \t ", kThu, ""},
        {"", kThu, ""},
    });
}

TEST(QuickAdd, SwitchesAndReading)
{
    const QDateTime now = berlin(kThu);
    // With both switches off, the title is still tidied: the double space shrinks to one and the
    // closing semicolon goes, while date words and "!" stay.
    const QuickAdd off = QuickAdd::parse(QStringLiteral("call mom,  tomorrow 5pm ! ;"), now, kBerlin, false, false);
    EXPECT_EQ(off, (QuickAdd{QStringLiteral("call mom, tomorrow 5pm !"), {}, {}, {}, {}, false, {}}));

    // The title and tag "ignored" would show up below if more than the day, reminder and repeat
    // were taken from this value.
    const QuickAdd tapped{QStringLiteral("ignored"), QStringLiteral("2026-04-01"), QStringLiteral("2026-04-01T07:00:00Z"),
        QStringLiteral("week"), 1, false, {QStringLiteral("ignored")}};
    const QuickAdd read = QuickAdd::reading(QStringLiteral("pay tomorrow ! #bills"), QuickAdd::Dates::read(), now, kBerlin);
    EXPECT_EQ(read.dueDate, QStringLiteral("2026-03-06"));
    EXPECT_TRUE(read.starred);

    // Choosing tapped dates without giving any means no date at all: "tomorrow" is left in the
    // title, yet the star and tags are read from the text.
    const QuickAdd bare = QuickAdd::reading(QStringLiteral("pay tomorrow ! #bills"), QuickAdd::Dates::tapped(), now, kBerlin);
    EXPECT_EQ(bare, (QuickAdd{QStringLiteral("pay tomorrow #bills"), {}, {}, {}, {}, true, {QStringLiteral("bills")}}));

    // The text says tomorrow and the tapped value 1 April; the tapped day wins and the word stays
    // in the title. The star comes from the text, as the tapped value has none.
    const QuickAdd withTapped = QuickAdd::adding(QStringLiteral("pay tomorrow ! #bills"), tapped, now, kBerlin);
    EXPECT_EQ(withTapped, (QuickAdd{QStringLiteral("pay tomorrow #bills"), tapped.dueDate, tapped.remindAt,
                              tapped.recurrenceType, tapped.recurrenceInterval, true, {QStringLiteral("bills")}}));

    // No argument and an empty optional are the same choice, and both differ from reading the
    // dates out of the text.
    EXPECT_EQ(QuickAdd::Dates::tapped(), QuickAdd::Dates::tapped(std::nullopt));
    EXPECT_NE(QuickAdd::Dates::tapped(), QuickAdd::Dates::tapped(tapped));
    EXPECT_NE(QuickAdd::Dates::tapped(), QuickAdd::Dates::read());
}

TEST(QuickAdd, NoZoneReadsAsUTC)
{
    const QDateTime now = QDateTime(QDate(2026, 3, 5), QTime(10, 0), QTimeZone::utc());
    // Five o'clock stays 17:00Z here; in Berlin it would have been 16:00Z.
    const QuickAdd q = QuickAdd::parse(QStringLiteral("x 5pm"), now, QTimeZone("Not/AZone"), true, true);
    EXPECT_EQ(q.remindAt, QStringLiteral("2026-03-05T17:00:00Z"));
}

// Without a real "now" there is no today: every word stays in the title,
// no date is read, and the star and tags still are.
TEST(QuickAdd, InvalidNowGivesThePlainTitle)
{
    struct NowCase {
        const char* text;
        const char* title;
        bool starred = false;
    };
    // The rows cover the repeat, date and time rules, so a rule that ran without a today would cut
    // words from a title. Just the last row changes, losing its star mark.
    const NowCase cases[] = {
        {"run every monday", "run every monday"},
        {"run every other tue", "run every other tue"},
        {"plan next week", "plan next week"},
        {"meet fri", "meet fri"},
        {"meet next friday", "meet next friday"},
        {"rent every month on the 15th", "rent every month on the 15th"},
        {"water every 2 weeks, daily", "water every 2 weeks, daily"},
        {"call tomorrow 5pm", "call tomorrow 5pm"},
        {"dinner tonight", "dinner tonight"},
        {"x in 3 days at 9:30", "x in 3 days at 9:30"},
        {"xmas dec 25 2026-12-25", "xmas dec 25 2026-12-25"},
        {"buy milk every monday ! #shop", "buy milk every monday #shop", true},
    };
    // A null now, one with an invalid date, and one that is valid but lies in the year 10000, past
    // the last year with a day key.
    const QDateTime nows[] = {QDateTime(), QDateTime(QDate(), QTime(10, 0), QTimeZone::utc()),
        QDateTime(QDate(10000, 1, 1), QTime(10, 0), QTimeZone::utc())};
    for (const QDateTime& now : nows) {
        for (const NowCase& c : cases) {
            SCOPED_TRACE(c.text);
            const QuickAdd q = QuickAdd::parse(QString::fromUtf8(c.text), now, kBerlin, true, true);
            EXPECT_EQ(q.title, QString::fromUtf8(c.title));
            EXPECT_EQ(q.dueDate, std::nullopt);
            EXPECT_EQ(q.remindAt, std::nullopt);
            EXPECT_EQ(q.recurrenceType, std::nullopt);
            EXPECT_EQ(q.starred, c.starred);
            // No date can be read, so there is nothing to suggest either.
            EXPECT_EQ(QuickAdd::suggestion(QString::fromUtf8(c.text), now, kBerlin), std::nullopt);
        }
    }
}

// The last days that have a key: counting on past them reads no date.
TEST(QuickAdd, DaysPastTheLastKeyReadNone)
{
    const QDateTime lastDay(QDate(9999, 12, 31), QTime(10, 0), QTimeZone::utc());
    // That day is a Friday, so the day each of these asks for falls in January 10000. The words
    // still match, which is why the title below is a bare "x" though no due day is set.
    for (const char* text : {"x tomorrow", "x next week", "x next fri", "x every monday"}) {
        SCOPED_TRACE(text);
        const QuickAdd q = QuickAdd::parse(QString::fromLatin1(text), lastDay, QTimeZone::utc(), true, true);
        EXPECT_EQ(q.title, QStringLiteral("x"));
        EXPECT_EQ(q.dueDate, std::nullopt);
    }
}

TEST(QuickAdd, TagEditing)
{
    struct Case {
        const char* tag;
        const char* text;
        const char* added;
        const char* removed;
    };
    // Both edits run on the original text. A tag is compared whole and without regard to case:
    // "#HOME" counts as home, "#homework" and "a#home" do not. The tag is plain text and no
    // pattern, so "a.b" leaves "#aXb" alone and "(" does no harm. An empty tag, or a # by itself,
    // changes nothing.
    const std::vector<Case> cases{
        {"#Home", "", "#Home", ""},
        {"Home", "buy #home milk", "buy #home milk", "buy milk"},
        {"home", "buy #HOME milk #home", "buy #HOME milk #home", "buy milk"},
        {"home", "#homework now", "#homework now #home", "#homework now"},
        {"  ##home\t", "  buy milk  ", "buy milk #home", "buy milk"},
        {"home", "#home", "#home", ""},
        {"", "buy #home", "buy #home", "buy #home"},
        {"#", "buy #home", "buy #home", "buy #home"},
        {"a.b", "x #a.b y #aXb", "x #a.b y #aXb #a.b", "x y #aXb"},
        {"(", "x #( y", "x #( y #(", "x y"},
        {"fête", "x #Fête", "x #Fête", "x"},
        {"home", "a#home b", "a#home b #home", "a#home b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 / %2").arg(QString::fromUtf8(c.tag), QString::fromUtf8(c.text)).toStdString());
        // The leading # and the spaces around the tag do not matter, and adding a tag the text
        // already has leaves its spelling as it was.
        EXPECT_EQ(QuickAdd::adding(QString::fromUtf8(c.tag), QString::fromUtf8(c.text)), QString::fromUtf8(c.added));
        EXPECT_EQ(QuickAdd::removing(QString::fromUtf8(c.tag), QString::fromUtf8(c.text)), QString::fromUtf8(c.removed));
    }
}

TEST(QuickAdd, HostileTextsStayLinear)
{
    const QDateTime now = berlin(kThu);
    // These words begin a rule, or look like part of one, without completing it, except the star,
    // which matches once.
    for (const QString& unit : {QStringLiteral("every "), QStringLiteral("in "), QStringLiteral("* "),
             QStringLiteral("due "), QStringLiteral("1 ")}) {
        // The longest text, from "every ", has 120,000 characters. No time is measured, so a
        // pattern that backtracks badly would show as a slow run and not as a failed check.
        const QString text = unit.repeated(20000);
        const QuickAdd q = QuickAdd::parse(text, now, kBerlin, true, true);
        EXPECT_FALSE(q.title.isEmpty());
    }
}

} // namespace
} // namespace tf
