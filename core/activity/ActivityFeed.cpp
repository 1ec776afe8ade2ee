/*
 * Turns a flat list of activity items into a feed. build sorts a copy newest first, sets the
 * invitations apart, has the rest gathered into runs, and files each run as one event under the
 * day of its newest item. The sort has to come first, because grouping takes the front of a run as
 * its newest item and the split into days relies on runs that arrive newest first. Nothing is kept
 * between calls.
 */
#include "core/activity/ActivityFeed.h"

#include "core/activity/ActivityFeedEvent.h"
#include "core/model/values/LocalTime.h"

#include <QCoreApplication>
#include <QDate>

#include <algorithm>

namespace tf::ActivityFeed {

namespace {

// build and days both pass their zone through here, so an invalid zone gives days in UTC.
QTimeZone usable(const QTimeZone& zone)
{
    return zone.isValid() ? zone : QTimeZone::utc();
}

QDate dayOf(const QDateTime& instant, const QTimeZone& zone)
{
    return instant.toTimeZone(zone).date();
}

// An item's place in the grouping: who did what where, and through which client.
bool sameRun(const ActivityItem& a, const ActivityItem& b)
{
    // The kinds are compared first, so a task id is never matched with a list id. A missing id
    // counts as empty, and two items without one match.
    const auto place = [](const ActivityItem& item) {
        return (isTaskKind(item.kind) ? item.taskID : item.listID).value_or(QString());
    };
    return a.kind == b.kind && a.actorID.value_or(QString()) == b.actorID.value_or(QString())
        && place(a) == place(b) && a.via == b.via;
}

// Groups in the order they were started; a mention stands alone, any other
// item joins the first run of its own whose newest item is at most the
// window later, even across other people's runs.
std::vector<std::vector<ActivityItem>> grouped(const std::vector<ActivityItem>& sorted)
{
    std::vector<std::vector<ActivityItem>> groups;
    for (const ActivityItem& item : sorted) {
        auto joins = groups.end();
        if (item.kind != ActivityItem::Kind::mentioned) {
            // The distance is measured to the run's newest item, not its last one. With like items
            // at 12:00, 11:55, 11:50 and 11:49, the first three form a run and 11:49, 660 seconds
            // from 12:00, starts another.
            joins = std::find_if(groups.begin(), groups.end(), [&](const std::vector<ActivityItem>& group) {
                const ActivityItem& newest = group.front();
                return sameRun(newest, item) && static_cast<double>(item.at.msecsTo(newest.at)) <= window * 1000;
            });
        }
        if (joins == groups.end())
            groups.push_back({item});
        else
            joins->push_back(item);
    }
    return groups;
}

} // namespace

QString Day::rawValue(Label label)
{
    switch (label) {
    case Label::today: return QStringLiteral("today");
    case Label::yesterday: return QStringLiteral("yesterday");
    case Label::date: return QStringLiteral("date");
    }
    return {};
}

Feed build(const std::vector<ActivityItem>& items, const QDateTime& now, const QTimeZone& timeZone)
{
    const QTimeZone zone = usable(timeZone);
    std::vector<ActivityItem> sorted = items;
    std::stable_sort(sorted.begin(), sorted.end(), [](const ActivityItem& a, const ActivityItem& b) { return a.at > b.at; });

    Feed feed;
    std::vector<ActivityItem> others;
    for (ActivityItem& item : sorted)
        (item.kind == ActivityItem::Kind::invited ? feed.invitations : others).push_back(std::move(item));

    const QDate today = dayOf(now, zone);
    const QDate yesterday = today.addDays(-1);
    QDate lastDay;
    for (std::vector<ActivityItem>& group : grouped(others)) {
        const QDate day = dayOf(group.front().at, zone);
        // Read from the group before it is moved into the event. At 00:10 an item from 23:50 the
        // evening before shows "1d", not "20m", because the calendar day decides.
        Time time{day == today ? relative(group.front().at, now) : days(group.front().at, now, zone)};
        Event e = event(std::move(group), std::move(time));
        // Without the check for empty, an invalid first day would equal the unset lastDay, and
        // there would be no day to append the event to.
        if (feed.days.empty() || day != lastDay) {
            const Day::Label label = day == today ? Day::Label::today
                : day == yesterday                ? Day::Label::yesterday
                                                  : Day::Label::date;
            feed.days.push_back(Day{LocalTime::resolve(day, QTime(0, 0), zone), label, {}});
            lastDay = day;
        }
        feed.days.back().events.push_back(std::move(e));
    }
    return feed;
}

QString relative(const QDateTime& date, const QDateTime& now)
{
    const qint64 ms = date.msecsTo(now);
    if (ms < 60 * 1000)
        return QCoreApplication::translate("ActivityFeed", "now");
    if (ms < 3600 * 1000)
        return QCoreApplication::translate("ActivityFeed", "%1m").arg(ms / (60 * 1000));
    return QCoreApplication::translate("ActivityFeed", "%1h").arg(ms / (3600 * 1000));
}

QString days(const QDateTime& from, const QDateTime& to, const QTimeZone& timeZone)
{
    const QTimeZone zone = usable(timeZone);
    const QDate first = dayOf(from, zone);
    const QDate last = dayOf(to, zone);
    // An invalid date on either side counts as one day, as do two times on the same day.
    const qint64 count = first.isValid() && last.isValid() ? std::max<qint64>(first.daysTo(last), 1) : 1;
    return QCoreApplication::translate("ActivityFeed", "%1d").arg(count);
}

} // namespace tf::ActivityFeed
