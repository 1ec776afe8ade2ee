// The word rules of a typed to-do line: repeat, date, time, star, then the
// title and its tags.

#include "core/present/QuickAdd.h"

#include "core/model/values/LocalTime.h"
#include "core/model/values/Text.h"
#include "core/present/QuickAddWords.h"

#include <QHash>
#include <QRegularExpression>

#include <array>

namespace tf {

namespace {

using QuickAddWords::integer;

// Holds one capturing group, the short name; the ending is matched but not captured. "thursday"
// backtracks from "thu" to "thur" plus "sday", which is why weekdayOf looks at three letters and
// not at the whole group.
const QString kWeekday = QStringLiteral("(sun|mon|tue|tues|wed|thu|thur|thurs|fri|sat)(?:day|nesday|sday|urday)?");
// Captures nothing, so the groups of the rule it is put in front of keep their numbers. The
// weekday is swallowed without being compared with the date that follows.
const QString kWeekdayBefore =
    QStringLiteral("(?:(?:sun|mon|tue|tues|wed|thu|thur|thurs|fri|sat)(?:day|nesday|sday|urday)?,?\\s+)?");
// Captures the three letters monthOf compares and swallows the rest: "december" gives "dec".
const QString kMonth = QStringLiteral("(jan|feb|mar|apr|may|jun|jul|aug|sep|oct|nov|dec)[a-z]*");

// A rule's pattern inside its frame: after white space, an optional leading
// "on", "by", "due" or "at", and a separator or the end after it.
const QRegularExpression& framed(const QString& pattern)
{
    // One cache per thread, so no lock is needed. The returned reference points into the hash and
    // a later insert may move it; take is done with it before it asks for another rule.
    thread_local QHash<QString, QRegularExpression> cache;
    auto it = cache.find(pattern);
    if (it == cache.end()) {
        // The rule's own alternatives stay inside the frame.
        const QString whole = QStringLiteral("(?<=\\s)(?:(?:on|by|due|at)\\s+)?(?:") + pattern
            + QStringLiteral(")(?=[\\s,.;]|$)");
        // With Unicode properties \d also matches digits of other scripts, so a rule can match a
        // number that integer then does not read. In "in ٣ days" the count falls back to 1.
        it = cache.insert(pattern,
            QRegularExpression(whole,
                QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption));
    }
    return *it;
}

// Takes the leftmost match of the rule out of the working text (leaving one
// space) and gives its groups, lower-cased; nothing when it does not match.
std::optional<QStringList> take(const QString& pattern, QString& work)
{
    const QRegularExpression& rule = framed(pattern);
    if (!rule.isValid())
        return std::nullopt;
    const QRegularExpressionMatch m = rule.match(work);
    if (!m.hasMatch())
        return std::nullopt;
    QStringList groups;
    // Capture 1 lands at index 0 of the list. An optional group that took no part gives an empty
    // string, which the rules test with isEmpty().
    for (int i = 1; i <= rule.captureCount(); ++i)
        groups.push_back(Text::lowercased(m.captured(i)));
    // The space left behind keeps the neighbouring words apart and serves as the white space the
    // next rule's frame looks back for.
    work.replace(m.capturedStart(), m.capturedLength(), QStringLiteral(" "));
    return groups;
}

// Qt's day of the week (Monday 1 … Sunday 7) named by a weekday word.
int weekdayOf(const QString& word)
{
    // Sunday comes first so that indexes 1 to 6 are already Qt's Monday to Saturday and just index
    // 0 needs turning into 7. "thurs" is cut to "thu", found at index 4, and gives 4.
    static const std::array<const char*, 7> names{
        "sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};
    const QString prefix = word.left(3);
    for (int i = 0; i < 7; ++i) {
        if (QLatin1String(names[static_cast<size_t>(i)]).startsWith(prefix))
            return i == 0 ? 7 : i;
    }
    return 1;
}

// Expects the lower-cased three letters that take returns. An unknown word gives 0, which day()
// refuses.
int monthOf(const QString& word)
{
    static const std::array<const char*, 12> names{
        "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    for (int i = 0; i < 12; ++i) {
        if (word == QLatin1String(names[static_cast<size_t>(i)]))
            return i + 1;
    }
    return 0;
}

// Day keys have four-digit years; a day outside them cannot be written.
std::optional<QDate> keyable(const QDate& date)
{
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return std::nullopt;
    return date;
}

// The first day on or after `from` that falls on the weekday: within a
// week, or nothing for a day that has no weekday.
std::optional<QDate> onWeekday(const QDate& from, int weekday)
{
    // Counting starts at 0, so `from` itself qualifies; callers that must skip today pass
    // tomorrow. From Thursday 5 March, Tuesday is found five days ahead, on the 10th.
    for (int ahead = 0; ahead < 7; ++ahead) {
        const QDate day = from.addDays(ahead);
        if (day.isValid() && day.dayOfWeek() == weekday)
            return keyable(day);
    }
    return std::nullopt;
}

enum class Unit { day, week, month, year };

// The first letter is enough because the patterns admit just a few words: "day" and "daily" both
// give day. Anything else counts as a year.
Unit unitOf(const QString& word)
{
    if (word.startsWith(u'd'))
        return Unit::day;
    if (word.startsWith(u'w'))
        return Unit::week;
    if (word.startsWith(u'm'))
        return Unit::month;
    return Unit::year;
}

QString typeOf(Unit unit)
{
    switch (unit) {
    case Unit::day:
        return QStringLiteral("day");
    case Unit::week:
        return QStringLiteral("week");
    case Unit::month:
        return QStringLiteral("month");
    case Unit::year:
        break;
    }
    return QStringLiteral("year");
}

std::optional<QDate> plus(const QDate& today, std::int64_t count, Unit unit)
{
    // Beyond this any unit leaves the four-digit years.
    if (count > 4'000'000)
        return std::nullopt;
    const int n = static_cast<int>(count);
    switch (unit) {
    case Unit::day:
        return keyable(today.addDays(n));
    case Unit::week:
        return keyable(today.addDays(std::int64_t(n) * 7));
    case Unit::month:
        // Qt moves a day the target month lacks back to that month's end: 31 January plus one
        // month is 28 February in 2026. Adding years treats 29 February the same way.
        return keyable(today.addMonths(n));
    case Unit::year:
        break;
    }
    return keyable(today.addYears(n));
}

// The day of the month clamped into the month; nothing for a month outside 1 to 12.
std::optional<QDate> day(std::int64_t year, int month, std::int64_t dayOfMonth)
{
    // The year is checked while still 64 bits wide, before the cast to int. The month check also
    // guards daysInMonth below, which needs a real month.
    if (month < 1 || month > 12 || year < 1 || year > 9999)
        return std::nullopt;
    const QDate first(static_cast<int>(year), month, 1);
    // Day 30 of February 2025 becomes the 28th, and day 0 becomes the 1st.
    const std::int64_t clamped = std::clamp<std::int64_t>(dayOfMonth, 1, first.daysInMonth());
    return QDate(static_cast<int>(year), month, static_cast<int>(clamped));
}

std::optional<QDate> nextDay(int month, std::int64_t dayOfMonth, const QDate& today)
{
    // Today itself still counts. On 26 December "dec 25" has passed this year and gives next
    // year's. "feb 30" read on 5 March 2026 clamps to 28 February 2026, which is past, and so
    // gives 28 February 2027.
    for (int year : {today.year(), today.year() + 1}) {
        const std::optional<QDate> d = day(year, month, dayOfMonth);
        if (d && *d >= today)
            return d;
    }
    return std::nullopt;
}

// A time as typed, not yet checked: it can hold 24:00 or 7:60, which stageTime turns down before a
// QTime is built.
struct Clock {
    std::int64_t hour = 0;
    std::int64_t minute = 0;
};

// The state of one parse.
struct Parse {
    QString text;
    // Shrinks as the stages run, since take cuts out what it matched; what remains becomes the
    // title. `text` stays as typed.
    QString work;
    QDate today;
    QDateTime now;
    QTimeZone zone;
    QuickAdd result;
    // Set by the repeat or date stage and possibly replaced by stageTime; parse writes it to the
    // result after that.
    std::optional<QDate> due;
    // Set by dateTonight and read by time(), which then answers 20:00 without looking at the text.
    bool tonight = false;
};

bool repeatOnWeekday(Parse& p)
{
    const auto g = take(QStringLiteral("every\\s+(?:other\\s+)?") + kWeekday, p.work);
    if (!g)
        return false;
    p.result.recurrenceType = QStringLiteral("week");
    p.result.recurrenceInterval = Text::lowercased(p.text).contains(QLatin1String("every other")) ? 2 : 1;
    // Having a due day makes parse skip the date stage, so in "every monday tomorrow" the second
    // word stays in the title.
    p.due = onWeekday(p.today, weekdayOf(g->at(0)));
    return true;
}

bool repeatOnDayOfMonth(Parse& p)
{
    const auto g = take(QStringLiteral("every\\s+month\\s+on\\s+the\\s+(\\d{1,2})(?:st|nd|rd|th)?"), p.work);
    if (!g)
        return false;
    p.result.recurrenceType = QStringLiteral("month");
    p.result.recurrenceInterval = 1;
    const std::int64_t n = integer(g->at(0)).value_or(1);
    p.due = day(p.today.year(), p.today.month(), n);
    if (p.due && *p.due < p.today) {
        // Steps from the first of the month, so a long month cannot shorten the day, and December
        // rolls into the next year. The day is then clamped anew: the 15th asked for on 20 March
        // gives 15 April.
        const QDate next = QDate(p.today.year(), p.today.month(), 1).addMonths(1);
        p.due = day(next.year(), next.month(), n);
    }
    return true;
}

bool repeatEveryCount(Parse& p)
{
    const auto g = take(QStringLiteral("every\\s+(\\d{1,4})\\s+(day|week|month|year)s?"), p.work);
    if (!g)
        return false;
    p.result.recurrenceType = typeOf(unitOf(g->at(1)));
    const std::int64_t n = integer(g->at(0)).value_or(1);
    // "every 0 days" and "every 1 day" both repeat at interval 1. No due day is set here, so the
    // date stage still runs.
    p.result.recurrenceInterval = n < 2 ? 1 : n;
    return true;
}

bool repeatEveryUnit(Parse& p)
{
    const auto g = take(QStringLiteral("every\\s+(other\\s+)?(day|week|month|year)"), p.work);
    if (!g)
        return false;
    p.result.recurrenceType = typeOf(unitOf(g->at(1)));
    p.result.recurrenceInterval = g->at(0).isEmpty() ? 1 : 2;
    return true;
}

bool repeatWord(Parse& p)
{
    const auto g = take(QStringLiteral("(daily|weekly|monthly|yearly|annually)"), p.work);
    if (!g)
        return false;
    p.result.recurrenceType = g->at(0) == QLatin1String("annually") ? QStringLiteral("year") : typeOf(unitOf(g->at(0)));
    p.result.recurrenceInterval = 1;
    return true;
}

void stageRepeat(Parse& p)
{
    // The first rule that matches ends the stage, so one repeat is read per line. The day-of-month
    // rule has to precede repeatEveryUnit, which would take "every month" and leave "on the 15th"
    // behind.
    for (auto rule : {repeatOnWeekday, repeatOnDayOfMonth, repeatEveryCount, repeatEveryUnit, repeatWord}) {
        if (rule(p))
            return;
    }
}

std::optional<std::int64_t> countWord(const QString& word)
{
    if (word == QLatin1String("a") || word == QLatin1String("an") || word == QLatin1String("one"))
        return 1;
    if (word == QLatin1String("two"))
        return 2;
    if (word == QLatin1String("three"))
        return 3;
    return integer(word);
}

// Each rule gives whether it matched; a matched date that cannot be built
// leaves the due day empty.
bool dateToday(Parse& p)
{
    if (!take(QStringLiteral("today"), p.work))
        return false;
    p.due = p.today;
    return true;
}

bool dateTonight(Parse& p)
{
    if (!take(QStringLiteral("tonight"), p.work))
        return false;
    p.due = p.today;
    p.tonight = true;
    return true;
}

bool dateTomorrow(Parse& p)
{
    if (!take(QStringLiteral("tomorrow|tmrw"), p.work))
        return false;
    p.due = keyable(p.today.addDays(1));
    return true;
}

bool dateNextWeek(Parse& p)
{
    if (!take(QStringLiteral("next\\s+week"), p.work))
        return false;
    // Starts from tomorrow, so on a Monday this is the Monday a week later.
    p.due = onWeekday(p.today.addDays(1), Qt::Monday);
    return true;
}

bool dateIn(Parse& p)
{
    const auto g = take(QStringLiteral("in\\s+(\\d+|a|an|one|two|three)\\s+(day|week|month|year)s?"), p.work);
    if (!g)
        return false;
    // A count that integer cannot read, such as one of twenty digits, falls back to 1, while a
    // readable one beyond the range of plus leaves no due day.
    p.due = plus(p.today, countWord(g->at(0)).value_or(1), unitOf(g->at(1)));
    return true;
}

bool dateISO(Parse& p)
{
    const auto g = take(QStringLiteral("(\\d{4})-(\\d{2})-(\\d{2})"), p.work);
    if (!g)
        return false;
    const auto y = integer(g->at(0));
    const auto m = integer(g->at(1));
    const auto d = integer(g->at(2));
    // A full date is taken as written, even in the past; it is not moved to a coming year as month
    // and day alone are.
    if (y && m && d)
        p.due = day(*y, static_cast<int>(*m), *d);
    return true;
}

bool dateMonthDay(Parse& p)
{
    const auto g = take(kWeekdayBefore + kMonth + QStringLiteral("\\s+(\\d{1,2})(?:st|nd|rd|th)?"), p.work);
    if (!g)
        return false;
    if (const auto d = integer(g->at(1)))
        p.due = nextDay(monthOf(g->at(0)), *d, p.today);
    return true;
}

bool dateDayMonth(Parse& p)
{
    const auto g = take(kWeekdayBefore + QStringLiteral("(\\d{1,2})(?:st|nd|rd|th)?\\s+") + kMonth, p.work);
    if (!g)
        return false;
    if (const auto d = integer(g->at(0)))
        p.due = nextDay(monthOf(g->at(1)), *d, p.today);
    return true;
}

bool dateWeekday(Parse& p)
{
    const auto g = take(QStringLiteral("(next\\s+)?") + kWeekday, p.work);
    if (!g)
        return false;
    // On Friday 6 March "fri" is that same day and "next fri" the 13th; on the Thursday before,
    // both mean the 6th.
    p.due = onWeekday(g->at(0).isEmpty() ? p.today : p.today.addDays(1), weekdayOf(g->at(1)));
    return true;
}

void stageDate(Parse& p)
{
    // The order of this list decides, not the order of the words: "tomorrow today" would read as
    // today. dateWeekday comes last so that "thu, mar 12" goes whole to dateMonthDay instead of
    // losing its "thu" first.
    for (auto rule : {dateToday, dateTonight, dateTomorrow, dateNextWeek, dateIn, dateISO, dateMonthDay,
             dateDayMonth, dateWeekday}) {
        if (rule(p))
            return;
    }
}

std::optional<Clock> time(Parse& p)
{
    // Returns before any time rule runs, so in "tonight 9pm" the reminder is at 20:00 and "9pm"
    // stays in the title.
    if (p.tonight)
        return Clock{20, 0};
    if (take(QStringLiteral("noon"), p.work))
        return Clock{12, 0};
    if (const auto g = take(QStringLiteral("(\\d{1,2})(?::(\\d{2}))?\\s*(am|pm)"), p.work)) {
        const auto hour = integer(g->at(0));
        if (!hour)
            return std::nullopt;
        const std::int64_t minute = g->at(1).isEmpty() ? 0 : integer(g->at(1)).value_or(0);
        // The remainder handles twelve: 12am gives 0, 12pm gives 12 and 5pm gives 17. "13pm" comes
        // out as 13.
        return Clock{*hour % 12 + (g->at(2) == QLatin1String("pm") ? 12 : 0), minute};
    }
    // The "at" belongs to the rule here, unlike the optional one in the frame, so a bare "7:05" is
    // left as text.
    if (const auto g = take(QStringLiteral("at\\s+(\\d{1,2}):(\\d{2})"), p.work)) {
        const auto hour = integer(g->at(0));
        const auto minute = integer(g->at(1));
        if (hour && minute)
            return Clock{*hour, *minute};
    }
    return std::nullopt;
}

void stageTime(Parse& p)
{
    const std::optional<Clock> clock = time(p);
    // The words are already out of the working text at this point: "x at 24:00" ends with the
    // title "x" and no reminder.
    if (!clock || clock->hour > 23 || clock->minute > 59)
        return;
    const QTime at(static_cast<int>(clock->hour), static_cast<int>(clock->minute));
    QDateTime instant = LocalTime::resolve(p.due.value_or(p.today), at, p.zone);
    // Just a time without a day moves on to tomorrow, and an instant equal to now counts as past.
    // With a day given, an earlier time that day is kept.
    if (!p.due && instant <= p.now)
        instant = LocalTime::resolve(p.today.addDays(1), at, p.zone);
    // The due day is read back from the resolved instant in the zone, so day and reminder agree,
    // and a lone "5pm" gets a due day too.
    const std::optional<QDate> due = keyable(instant.toTimeZone(p.zone).date());
    if (!due)
        return;
    p.due = due;
    p.result.remindAt = QuickAddWords::instantText(instant);
}

void stageStar(Parse& p)
{
    // The frame wants white space before the mark and a separator after it, so "milk!" is no star.
    // One mark is taken; a second stays in the title.
    if (take(QStringLiteral("[*!]"), p.work))
        p.result.starred = true;
}

bool isTitleEdge(QChar c)
{
    // A full stop is not an edge, so "call mom tomorrow." leaves "call mom .".
    return c == u' ' || c == u',' || c == u';';
}

void stageTitle(Parse& p)
{
    QString title = Text::words(p.work).join(u' ');
    qsizetype begin = 0;
    qsizetype end = title.size();
    while (begin < end && isTitleEdge(title[begin]))
        ++begin;
    while (end > begin && isTitleEdge(title[end - 1]))
        --end;
    title = title.mid(begin, end - begin);
    // When the rules have used up all the words, the typed text serves as the title: "tomorrow" is
    // due tomorrow and still called "tomorrow".
    p.result.title = title.isEmpty() ? Text::trimmedSpacesAndTabs(p.text) : title;
    p.result.tags = QuickAdd::hashtags(p.result.title);
}

} // namespace

// Runs the stages over one Parse. Repeat goes first because its words contain weekdays the date
// stage would take; time follows the date because it needs the due day; the title comes last, from
// what is left.
QuickAdd QuickAdd::parse(const QString& text, const QDateTime& now, const QTimeZone& zone, bool dates, bool star)
{
    Parse p;
    p.text = text;
    // The leading space lets a rule match the first word, as the frame asks for white space before
    // it.
    p.work = QStringLiteral(" ") + text + QStringLiteral(" ");
    p.zone = zone.isValid() ? zone : QTimeZone::utc();
    p.now = now;
    p.today = now.toTimeZone(p.zone).date();
    p.result.title = text;
    // Without a real instant (or one whose day has no key) there is no
    // today to count days from.
    if (dates && now.isValid() && keyable(p.today)) {
        stageRepeat(p);
        if (!p.due)
            stageDate(p);
        stageTime(p);
    }
    if (star)
        stageStar(p);
    // Written after the time stage, which may have set or replaced the day.
    if (p.due)
        p.result.dueDate = QuickAddWords::dayKey(*p.due);
    stageTitle(p);
    return p.result;
}

} // namespace tf
