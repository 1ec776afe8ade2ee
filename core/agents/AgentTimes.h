#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace tf {

// The server's time texts as the agents pane reads and words them. Both
// parsers are the core's one instant parser: the strict one insists on
// fractional seconds, the lenient one takes the text with or without them.
namespace AgentTimes {

std::optional<QDateTime> strict(const QString& text);
std::optional<QDateTime> lenient(const QString& text);

// In the user's locale and the system zone unless a zone is given: the
// abbreviated month with the day ("Jan 5"), with the year ("Jan 5, 2026"),
// and the hour and minute ("3:04 PM").
QString monthDay(const QDateTime& instant, const QLocale& locale = QLocale(),
                 const QTimeZone& zone = QTimeZone::systemTimeZone());
QString monthDayYear(const QDateTime& instant, const QLocale& locale = QLocale(),
                     const QTimeZone& zone = QTimeZone::systemTimeZone());
QString hourMinute(const QDateTime& instant, const QLocale& locale = QLocale(),
                   const QTimeZone& zone = QTimeZone::systemTimeZone());

} // namespace AgentTimes
} // namespace tf
