#pragma once

#include "core/model/records/ReminderRecord.h"

#include <QString>
#include <QTimeZone>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace tf {

// The wording and day arithmetic behind the due-date popover. Days are day
// keys ("YYYY-MM-DD"), moved as plain calendar days (Gregorian, in UTC), so
// nothing depends on the device's zone or on daylight-saving changes. A
// month is any text whose first seven characters are "YYYY-MM". A text with
// fewer than two numbers names no day and comes back unchanged.
namespace When {

struct Shortcuts {
    QString today;
    QString tomorrow;
    QString nextWeek; // the Monday strictly after today
    bool operator==(const Shortcuts&) const = default;
};

struct RepeatChoice {
    QString label;
    std::optional<QString> type; // "day", "week", "month", "year"; none for no repeat
    std::optional<std::int64_t> interval;
    bool operator==(const RepeatChoice&) const = default;
};

// A reminder as the popover shows and edits it.
struct Relative {
    std::int64_t dayOffset = 0; // days from the due day
    QString time;               // "HH:mm"
    bool operator==(const Relative&) const = default;
};
struct Fixed {
    QString day;
    QString time;
    bool operator==(const Fixed&) const = default;
};
struct Off {
    bool operator==(const Off&) const = default;
};
using Summary = std::variant<Relative, Fixed, Off>;

const std::vector<RepeatChoice>& repeatChoices();
const std::vector<std::pair<QString, std::int64_t>>& offsetChoices();
const std::array<QString, 3>& quickTimes();

Shortcuts shortcuts(const QString& today);
QString shift(const QString& day, std::int64_t days);
// The first day ("YYYY-MM-01") of the month that many months later.
QString month(const QString& month, std::int64_t adding);
// The first cell of the month grid: the month's first day, or the last
// `firstWeekday` (1 Sunday … 7 Saturday) before it.
QString firstShown(const QString& month, int firstWeekday);
// Weeks of seven day keys, up to the week that holds the month's last day.
std::vector<std::array<QString, 7>> weeks(const QString& month, int firstWeekday);

QString repeatLabel(const std::optional<QString>& type, const std::optional<std::int64_t>& interval);
QString offsetWords(std::int64_t offset);
// The reminder a to-do gets when the user turns the switch on; `now` is the
// local time "HH:mm".
Summary switchOn(const std::optional<QString>& due, const QString& today, const QString& now);
QString heading(const std::optional<QString>& due, const QString& today, bool reminder);
// The heading with the date's weekday left out, where the whole one has no room.
QString compactHeading(const std::optional<QString>& due, const QString& today, bool reminder);
// "EEE, MMM d", with the year when it is not today's; English whatever the locale.
QString shortDate(const QString& day, const QString& today);
// "MMM d", with the year when it is not today's: the short date without its
// weekday, for a place too narrow for it.
QString compactDate(const QString& day, const QString& today);
QString summary(const Summary& summary, const std::optional<QString>& due, const std::optional<QString>& recurrenceType,
    const std::optional<std::int64_t>& recurrenceInterval, const QString& today);
// A stored reminder as the popover shows it; a fixed one read in `zone`.
Summary summary(const std::optional<ReminderRecord>& reminder, const QTimeZone& zone);

// The Gregorian weekday (1 Sunday … 7 Saturday) of a day key.
std::optional<int> weekday(const QString& day);

} // namespace When
} // namespace tf
