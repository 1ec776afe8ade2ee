#include "core/activity/ActivityUnread.h"

#include "core/model/values/UUIDv7.h"
#include "core/present/ReminderRule.h"
#include "core/store/Store.h"

#include <QHash>

namespace tf::activity {

namespace {

// Where the user's own marks put the start of unread things, per list and
// per to-do.
struct ReadPoints {
    QHash<QString, QDateTime> joined;
    QHash<QString, QDateTime> readThrough;

    static ReadPoints of(const QString& me, sql::Handle& h)
    {
        ReadPoints points;
        for (const MembershipRecord& m : Store::fetchAll<MembershipRecord>(h)) {
            if (m.userID != me)
                continue;
            if (const std::optional<QDateTime> at = UUIDv7::dateOf(m.id))
                points.joined.insert(m.listID, *at);
        }
        // A list in a shared folder without a membership row of its own was
        // joined with its folder; the first folder membership decides.
        QHash<QString, QStringList> listsOfFolder;
        for (const ListRecord& list : Store::fetchAll<ListRecord>(h)) {
            if (list.sharedFolderID)
                listsOfFolder[*list.sharedFolderID].push_back(list.id);
        }
        for (const FolderMembershipRecord& m : Store::fetchAll<FolderMembershipRecord>(h)) {
            if (m.userID != me)
                continue;
            const std::optional<QDateTime> at = UUIDv7::dateOf(m.id);
            if (!at)
                continue;
            for (const QString& listID : listsOfFolder.value(m.sharedFolderID)) {
                if (!points.joined.contains(listID))
                    points.joined.insert(listID, *at);
            }
        }
        for (const ReadMarkerRecord& marker : Store::fetchAll<ReadMarkerRecord>(h)) {
            if (marker.userID != me)
                continue;
            if (const std::optional<QDateTime> at = UUIDv7::dateOf(marker.readThroughID))
                points.readThrough.insert(marker.taskID, *at);
        }
        return points;
    }
};

bool laterThan(const QDateTime& at, const QHash<QString, QDateTime>& points, const std::optional<QString>& key)
{
    if (!key)
        return true;
    const auto point = points.constFind(*key);
    return point == points.cend() || at > *point;
}

} // namespace

std::optional<QDateTime> readMark(const QString& setting)
{
    if (setting.contains(QLatin1Char('.')))
        return std::nullopt;
    return ReminderRule::parseInstant(setting);
}

void markUnread(const Store& store, std::vector<ActivityItem>& items)
{
    if (items.empty())
        return;
    const std::optional<QDateTime> mark = readMark(store.setting(QStringLiteral("activity_read_at")));
    const ReadPoints points = store.read([](sql::Handle& h) {
        return ReadPoints::of(Store::meta(QStringLiteral("user_id"), h).value_or(QString()), h);
    });
    for (ActivityItem& item : items) {
        const bool afterMark = !mark || item.at > *mark;
        const bool afterJoin =
            item.kind == ActivityItem::Kind::invited || laterThan(item.at, points.joined, item.listID);
        item.unread = afterMark && afterJoin && laterThan(item.at, points.readThrough, item.taskID);
    }
}

} // namespace tf::activity
