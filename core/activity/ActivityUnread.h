#pragma once

#include "core/model/records/RecordTypes.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace tf::activity {

// Where the signed-in user's own marks put the start of unread things: the
// read mark of the "activity_read_at" setting, the join time of each list
// (own list memberships of any status, then folder memberships for lists
// without one) and the read-through point of each to-do. Built from the
// records of the activity's one read; times are Unix milliseconds.
class ActivityUnread {
public:
    ActivityUnread(const QString& me, const QString& readAtSetting, const std::vector<MembershipRecord>& memberships,
        const std::vector<ListRecord>& lists, const std::vector<FolderMembershipRecord>& folderMemberships,
        const std::vector<ReadMarkerRecord>& readMarkers);

    // The read mark of that setting: an internet date-time in whole seconds.
    // A text with fractions, like any other unreadable text, is no mark (the
    // distant past): our writers never write fractions.
    static std::optional<QDateTime> readMark(const QString& setting);

    // Whether a thing at `ms` is later than the read mark, than the join of
    // its list (an invitation aside) and than the read-through point of its
    // to-do. An equal time counts as read; no list or to-do, no bound.
    bool isUnread(qint64 ms, const QString* listID, const QString* taskID, bool invitation) const;

private:
    static bool laterThan(qint64 ms, const QHash<QString, qint64>& points, const QString* key);

    std::optional<qint64> mark_;
    QHash<QString, qint64> joined_;
    QHash<QString, qint64> readThrough_;
};

} // namespace tf::activity
