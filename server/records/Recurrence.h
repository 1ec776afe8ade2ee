#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace tf::sql {
class Handle;
}

namespace tf::server {

// Repeating to-dos: completing one moves its due date on by its rule.
namespace Recurrence {

// The first date after `today` that lies whole steps of `interval` days,
// weeks, months or years after `due` (after `today` itself when there is no
// due date). Months and years count from `due`, so the 31st stays the 31st
// where the month has one. Null for an unknown unit.
QDate nextDue(const std::optional<QDate>& due, const QString& unit, int interval, const QDate& today);

// Today for `userId`: in the zone of the "time_zone" setting when it names
// a known zone, else in UTC.
QDate today(sql::Handle& h, const QString& userId, const QDateTime& now);

} // namespace Recurrence

} // namespace tf::server
