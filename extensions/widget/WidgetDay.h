#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace tf::widget::WidgetDay {

// Today's day key in `zone`, as the main program writes its due days.
QString todayKey(const QDateTime& now, const QTimeZone& zone);
// When the widgets change day: the start of the day after today's date in
// `zone`. Counting a day as 86,400 seconds would miss the next day on a
// 23-hour day and land on today's start on a 25-hour one.
QDateTime nextMidnight(const QDateTime& now, const QTimeZone& zone);

} // namespace tf::widget::WidgetDay
