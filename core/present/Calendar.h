#pragma once

#include <QLocale>
#include <QTimeZone>

namespace tf {

// The user's calendar as the presentation rules need it: Gregorian days in
// `zone`, wording in `locale`, weeks starting on `firstWeekday` (1 Sunday … 7
// Saturday). Qt's calendars carry no first weekday of their own.
struct Calendar {
    QTimeZone zone = QTimeZone::utc();
    QLocale locale;
    int firstWeekday = 2;

    bool operator==(const Calendar&) const = default;
};

} // namespace tf
