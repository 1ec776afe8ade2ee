#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <cstdint>

namespace tf {

// A calendar day as text, "YYYY-MM-DD"; well-formed keys sort as the days do.
// Keys are always Gregorian, whatever calendar the desktop uses, so that they
// agree with the due dates that every device writes.
namespace DayKey {

QString format(const QDate& date);

// The day of `instant` in `zone`, moved by `days` calendar days (a day that
// crosses a daylight-saving change is still one day).
QString localDate(const QDateTime& instant, std::int64_t days, const QTimeZone& zone);

// The day after `key`; text that does not hold exactly three numbers forming
// a real date comes back unchanged.
QString dayAfter(const QString& key);

} // namespace DayKey
} // namespace tf
