#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace tf::When {

// The key calendar: year, month and day of a key (day 1 when only two
// numbers are given), months and days out of range rolled over as calendar
// arithmetic does; nothing with fewer than two numbers or beyond the dates
// that can be held.
std::optional<QDate> readKey(const QString& key);
QString writeKey(const QDate& day);

} // namespace tf::When
