#pragma once

#include "core/activity/ActivityItem.h"
#include "core/activity/HistoryEntry.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <cstdint>
#include <optional>
#include <vector>

namespace tf {

// The activity window's feed: pending invitations apart, then days of
// events, each event one person's run of like actions in one place within
// ten minutes. Pure functions of their arguments; the caller hands in now
// and the zone, so a feed is reproducible. Days are Gregorian calendar days
// in the zone, never 24-hour spans.
namespace ActivityFeed {

// An item joins an event only when the event's newest item is at most this
// many seconds later.
inline constexpr double window = 600;
// Lines shown per event; the others are counted in `more`.
inline constexpr std::int64_t maxLines = 3;

// An event's time as shown: "now", minutes, hours or days ("5m", "3h", "2d").
struct Time {
    QString relative;

    bool operator==(const Time&) const = default;
};

// One to-do or comment an event touched.
struct Line {
    std::optional<QString> taskID;
    QString text;
    bool unread = false;
    bool done = false;
    // The item's id; two lines may share it.
    QString id;
    std::optional<QString> detail;
    std::optional<QString> historyID;

    bool operator==(const Line&) const = default;
};

struct Event {
    ActivityItem::Kind kind = ActivityItem::Kind::created;
    std::optional<QString> actorID;
    QString verb;
    // A list title or a to-do title; empty when the item has none.
    QString place;
    std::optional<QString> listID;
    // Comment and mention events only.
    std::optional<QString> taskID;
    // The newest item's time.
    QDateTime at;
    Time time;
    bool unread = false;
    std::vector<Line> lines;
    std::int64_t more = 0;
    // One line per item, newest first; none for joins.
    std::vector<Line> allLines;
    // Comment and mention events only: the to-do's comment count.
    std::int64_t comments = 0;
    std::vector<ActivityItem> items;

    // The first item's id; without items "<kind>:<seconds>". Not unique.
    QString id() const;
    std::optional<QString> via() const;

    bool operator==(const Event&) const = default;
};

struct Day {
    enum class Label { today, yesterday, date };
    static QString rawValue(Label label);

    // Midnight of the day in the feed's zone (where the clocks put it when
    // they skip midnight).
    QDateTime start;
    Label label = Label::date;
    // Newest first.
    std::vector<Event> events;

    bool operator==(const Day&) const = default;
};

struct Feed {
    // Every invitation, newest first.
    std::vector<ActivityItem> invitations;
    // Newest day first.
    std::vector<Day> days;

    bool operator==(const Feed&) const = default;
};

// Items in any order; equal times keep their order.
Feed build(const std::vector<ActivityItem>& items, const QDateTime& now, const QTimeZone& zone);

// The server's log as activity items, in the log's order, so that a feed
// can show it like the local activity. Entries whose time does not parse
// are left out; none is unread.
std::vector<ActivityItem> items(const std::vector<HistoryEntry>& history);

// "now" under a minute (the future too), then whole minutes ("59m"), then
// whole hours ("25h").
QString relative(const QDateTime& date, const QDateTime& now);

// The calendar days from the day of `from` to the day of `to` in the zone,
// at least 1 ("1d" for yesterday and for any later day).
QString days(const QDateTime& from, const QDateTime& to, const QTimeZone& zone);

} // namespace ActivityFeed
} // namespace tf
