/*
 * Turns the user's memberships, read markers and read mark into three kinds of time bounds, then
 * tests single items against them. The constructor does all the gathering, and isUnread only looks
 * up. Times of memberships and markers come from their ids, so a row whose id holds no time sets
 * no bound.
 */
#include "core/activity/ActivityUnread.h"

#include "core/model/values/UUIDv7.h"
#include "core/present/ReminderRule.h"

#include <QStringList>

namespace tf::activity {

ActivityUnread::ActivityUnread(const QString& me, const QString& readAtSetting,
    const std::vector<MembershipRecord>& memberships, const std::vector<ListRecord>& lists,
    const std::vector<FolderMembershipRecord>& folderMemberships, const std::vector<ReadMarkerRecord>& readMarkers)
{
    if (const std::optional<QDateTime> mark = readMark(readAtSetting))
        mark_ = mark->toMSecsSinceEpoch();
    for (const MembershipRecord& m : memberships) {
        if (m.userID != me)
            continue;
        // Status is not checked, so a pending invitation sets a join time too.
        if (const std::optional<QDateTime> at = UUIDv7::dateOf(m.id))
            joined_.insert(m.listID, at->toMSecsSinceEpoch());
    }
    // A list in a shared folder without a membership row of its own was
    // joined with its folder; the first folder membership decides.
    QHash<QString, QStringList> listsOfFolder;
    for (const ListRecord& list : lists) {
        if (list.sharedFolderID)
            listsOfFolder[*list.sharedFolderID].push_back(list.id);
    }
    for (const FolderMembershipRecord& m : folderMemberships) {
        if (m.userID != me)
            continue;
        const std::optional<QDateTime> at = UUIDv7::dateOf(m.id);
        if (!at)
            continue;
        for (const QString& listID : listsOfFolder.value(m.sharedFolderID)) {
            // Keeps a list's own membership ahead of its folder's, and the first folder membership
            // ahead of later ones.
            if (!joined_.contains(listID))
                joined_.insert(listID, at->toMSecsSinceEpoch());
        }
    }
    for (const ReadMarkerRecord& marker : readMarkers) {
        if (marker.userID != me)
            continue;
        if (const std::optional<QDateTime> at = UUIDv7::dateOf(marker.readThroughID))
            readThrough_.insert(marker.taskID, at->toMSecsSinceEpoch());
    }
}

std::optional<QDateTime> ActivityUnread::readMark(const QString& setting)
{
    // Needed before parsing, because parseInstant accepts fractions.
    if (setting.contains(QLatin1Char('.')))
        return std::nullopt;
    return ReminderRule::parseInstant(setting);
}

bool ActivityUnread::isUnread(qint64 ms, const QString* listID, const QString* taskID, bool invitation) const
{
    const bool afterMark = !mark_ || ms > *mark_;
    // An invitation's time is that of its own membership row, which is also the join time; without
    // this exception it would never be later, so never unread.
    const bool afterJoin = invitation || laterThan(ms, joined_, listID);
    return afterMark && afterJoin && laterThan(ms, readThrough_, taskID);
}

bool ActivityUnread::laterThan(qint64 ms, const QHash<QString, qint64>& points, const QString* key)
{
    if (!key)
        return true;
    const auto point = points.constFind(*key);
    // A key without a point has no bound: everything counts as later.
    return point == points.cend() || ms > *point;
}

} // namespace tf::activity
