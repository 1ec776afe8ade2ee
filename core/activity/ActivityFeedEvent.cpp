/*
 * Turns one group of activity items into the event the feed shows for it. The first item gives the
 * event its kind, actor, place, id and client, the whole group gives the unread flag, and the
 * group's size picks the wording of the verb. The group must be sorted newest first and hold at
 * least one item, since its front speaks for it.
 */
#include "core/activity/ActivityFeedEvent.h"

#include <QCoreApplication>

#include <algorithm>

namespace tf::ActivityFeed {

namespace {

QString words(const char* text)
{
    return QCoreApplication::translate("ActivityFeed", text);
}

QString verb(ActivityItem::Kind kind, std::size_t n)
{
    using Kind = ActivityItem::Kind;
    // Three completed items read "completed 3 in", a single one "completed in". Comments, mentions
    // and joins read the same at any count.
    const bool one = n == 1;
    const QString count = QString::number(n);
    switch (kind) {
    case Kind::created: return one ? words("added to") : words("added %1 in").arg(count);
    case Kind::completed: return one ? words("completed in") : words("completed %1 in").arg(count);
    case Kind::commented: return words("commented");
    case Kind::mentioned: return words("mentioned you");
    case Kind::assigned: return one ? words("assigned you in") : words("assigned you %1 in").arg(count);
    case Kind::joined: return words("joined");
    case Kind::deleted: return one ? words("deleted from") : words("deleted %1 in").arg(count);
    case Kind::changed: return one ? words("made a change in") : words("made %1 changes in").arg(count);
    // Invitations are listed apart and never make an event.
    case Kind::invited: return QString();
    }
    return QString();
}

Line line(const ActivityItem& item)
{
    return Line{item.taskID, item.text, item.unread, item.taskDone, item.id(), item.detail, item.historyID};
}

} // namespace

bool isTaskKind(ActivityItem::Kind kind)
{
    return kind == ActivityItem::Kind::commented || kind == ActivityItem::Kind::mentioned;
}

Event event(std::vector<ActivityItem> group, Time time)
{
    const ActivityItem& first = group.front();
    const bool onTask = isTaskKind(first.kind);
    Event e;
    e.kind = first.kind;
    e.actorID = first.actorID;
    e.verb = verb(first.kind, group.size());
    e.place = (onTask ? first.taskTitle : first.listTitle).value_or(QString());
    e.listID = first.listID;
    if (onTask) {
        e.taskID = first.taskID;
        e.comments = first.taskComments;
    }
    e.at = first.at;
    e.time = std::move(time);
    e.unread = std::any_of(group.begin(), group.end(), [](const ActivityItem& item) { return item.unread; });
    // Joins leave allLines empty, so lines is empty too and more is 0.
    if (first.kind != ActivityItem::Kind::joined) {
        for (const ActivityItem& item : group)
            e.allLines.push_back(line(item));
    }
    // Clamped to the size so the copy below can't run past the end: four lines under a limit of
    // three give three in lines and more = 1.
    const std::int64_t shown = std::min<std::int64_t>(maxLines, static_cast<std::int64_t>(e.allLines.size()));
    e.lines.assign(e.allLines.begin(), e.allLines.begin() + shown);
    e.more = static_cast<std::int64_t>(e.allLines.size()) - shown;
    // Moved last, because first refers into group and the steps above still read it.
    e.items = std::move(group);
    return e;
}

QString Event::id() const
{
    // Without items there is no front to ask, so the id is built from the event's own kind and
    // time, as in joined:1709974800.0.
    if (items.empty())
        return ActivityItem::rawValue(kind) + QLatin1Char(':') + activitySeconds(at);
    return items.front().id();
}

std::optional<QString> Event::via() const
{
    if (items.empty())
        return std::nullopt;
    return items.front().via;
}

} // namespace tf::ActivityFeed
