/*
 * Turns server time texts into instants and instants into short display texts. Both parsers end in
 * ReminderRule::parseInstant and the three formatters in DatePattern::localized, so a change to
 * how times are read or worded belongs there; what differs here is a check or a pattern.
 */
#include "core/agents/AgentTimes.h"

#include "core/present/DatePattern.h"
#include "core/present/ReminderRule.h"

namespace tf::AgentTimes {

namespace {

// "YYYY-MM-DDTHH:MM:SS" is 19 characters; a fraction starts right after.
constexpr qsizetype fractionAt = 19;

// The size test must come first, as it keeps at() in range. "2026-01-05T15:04:05.250Z" has '.' at
// index 19 and passes; "2026-01-05T15:04:05Z" has 'Z' there and does not.
bool hasFraction(const QString& text)
{
    return text.size() > fractionAt && text.at(fractionAt) == u'.';
}

} // namespace

std::optional<QDateTime> strict(const QString& text)
{
    // This looks at one character only; whether the rest is a time at all is left to the parser.
    if (!hasFraction(text))
        return std::nullopt;
    return ReminderRule::parseInstant(text);
}

std::optional<QDateTime> lenient(const QString& text)
{
    return ReminderRule::parseInstant(text);
}

QString monthDay(const QDateTime& instant, const QLocale& locale, const QTimeZone& zone)
{
    return DatePattern::localized(u"MMMd", locale, instant, zone);
}

QString monthDayYear(const QDateTime& instant, const QLocale& locale, const QTimeZone& zone)
{
    return DatePattern::localized(u"yMMMd", locale, instant, zone);
}

QString hourMinute(const QDateTime& instant, const QLocale& locale, const QTimeZone& zone)
{
    return DatePattern::localized(u"jmm", locale, instant, zone);
}

} // namespace tf::AgentTimes
