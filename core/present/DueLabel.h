#pragma once

#include "core/present/Calendar.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tf {

// How a due day is coloured: before today, today or later.
enum class DueTone { overdue, today, later };
QString rawValue(DueTone tone);
std::optional<DueTone> dueToneFromRawValue(const QString& raw);

// A to-do's due day key ("YYYY-MM-DD") in words, against today's key, in
// the current locale. A text that is no day key comes back unchanged.
namespace DueLabel {

// "Today", "Tomorrow", "Yesterday", the weekday within the next week, else
// a date (with the year when it is not this year's).
QString shortLabel(const QString& due, const QString& today);
// "Today", "Tomorrow", else weekday, month and day.
QString longLabel(const QString& due, const QString& today);
// Day keys sort as text the way their days do.
DueTone tone(const QString& due, const QString& today);
// The due day, the reminder's day when it differs and its time, and "↻"
// when the to-do repeats, joined by spaces; nothing when there is none of them.
std::optional<QString> summary(const std::optional<QString>& due, const std::optional<QDateTime>& reminder,
    bool repeats, const QString& today, const Calendar& calendar);

} // namespace DueLabel
} // namespace tf
