/*
 * Turns history entries into activity items in the order of the log. An entry's time is parsed
 * first, then its entity and action settle the kind, and the kind decides which text the item
 * shows and whether it carries a detail.
 */
#include "core/activity/ActivityFeed.h"

namespace tf::ActivityFeed {

namespace {

using Kind = ActivityItem::Kind;

Kind kindOf(const HistoryEntry& entry)
{
    const bool task = entry.entity == QLatin1String("task");
    if (task && entry.action == QLatin1String("created"))
        return Kind::created;
    if (task && entry.action == QLatin1String("deleted"))
        return Kind::deleted;
    if (entry.entity == QLatin1String("comment") && entry.action == QLatin1String("created"))
        return Kind::commented;
    // The value must be the JSON boolean true: a change to false, or to the string "true", falls
    // through to changed.
    if (task && entry.action == QLatin1String("updated")) {
        const auto completed = entry.changes.find(QStringLiteral("completed"));
        if (completed != entry.changes.end() && completed->second == JSONValue(true))
            return Kind::completed;
    }
    return Kind::changed;
}

QString textOf(const HistoryEntry& entry, Kind kind)
{
    if (kind == Kind::commented)
        return entry.title.value_or(QString());
    const std::optional<QString>& own = entry.entity == QLatin1String("list") ? entry.listTitle : entry.taskTitle;
    return own.value_or(entry.title.value_or(QString()));
}

// The prefix is matched with its case: "oauth:x" gives "x", "OAUTH:x" stays whole, and a bare
// "oauth:" gives an empty string rather than an absent one.
std::optional<QString> viaOf(const HistoryEntry& entry)
{
    static const QString oauth = QStringLiteral("oauth:");
    if (entry.via && entry.via->startsWith(oauth))
        return entry.via->mid(oauth.size());
    return entry.via;
}

} // namespace

std::vector<ActivityItem> items(const std::vector<HistoryEntry>& history)
{
    std::vector<ActivityItem> out;
    out.reserve(history.size());
    for (const HistoryEntry& entry : history) {
        // An entry without a readable time can't be ordered or grouped, so the result may be
        // shorter than the log.
        const std::optional<QDateTime> at = HistoryEntry::date(entry.at);
        if (!at)
            continue;
        const Kind kind = kindOf(entry);
        ActivityItem item(kind, entry.actorID, *at, entry.taskID, entry.listID, textOf(entry, kind), viaOf(entry),
            entry.taskTitle, entry.listTitle);
        // With neither a change nor a text the detail is present but empty.
        if (kind == Kind::changed)
            item.detail = entry.change.value_or(entry.text);
        item.taskDone = entry.taskDone;
        item.taskComments = entry.taskComments;
        item.historyID = entry.id;
        out.push_back(std::move(item));
    }
    return out;
}

} // namespace tf::ActivityFeed
