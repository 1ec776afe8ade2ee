#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

namespace tf::LocalTime {

// The instant a wall-clock time on a day names in a zone. Qt 6.4 guesses on
// the days clocks change, so the zone's transitions decide: a time the clocks
// skip gives the transition instant (the first time that exists after it), a
// time that happens twice gives its first occurrence. An invalid zone reads
// as UTC. The result is in UTC.
QDateTime resolve(const QDate& day, const QTime& time, const QTimeZone& zone);

} // namespace tf::LocalTime
