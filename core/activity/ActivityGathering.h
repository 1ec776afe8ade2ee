#pragma once

#include "core/activity/ActivityGlance.h"
#include "core/activity/ActivityItem.h"
#include "core/activity/ActivityUnread.h"
#include "core/model/records/RecordTypes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tf::sql {
class Handle;
class LiveRow;
} // namespace tf::sql

namespace tf::activity {

// The items of the user's lists and their unread flags, in one read of the
// database. Gathering reads who acted and when of every to-do and comment in
// place and notes each item's time and source row, in the order the sources
// are read; only the newest count, and only those become items, read whole
// and filled in. A row that gives no item costs the reading of a few columns
// and nothing is converted or allocated for it; the ids of a row that does
// go into one buffer. So an account of tens of thousands of rows costs about
// what reading those columns costs.
class ActivityGathering {
public:
    // Reads the small tables and the user's marks.
    ActivityGathering(sql::Handle& h, QString me);

    // Each gathers once: one call per object.
    std::vector<ActivityItem> newest(std::int64_t limit);
    std::int64_t unreadAmongNewest(std::int64_t limit);
    ActivityGlance glance(std::int64_t limit);

private:
    enum class Source : std::uint8_t { created, completed, assigned, joined, comment, listInvitation, folderInvitation };

    struct Candidate {
        qint64 ms;
        std::uint32_t order;
        std::uint32_t row;
        Source source;
    };

    // Where a to-do's or comment's ids went in the buffer, and its list's
    // place among the visible ones. A to-do's own id is its task.
    struct Place {
        std::uint32_t id;
        std::uint32_t task;
        std::uint32_t list;
    };

    static std::size_t prefix(std::span<const Candidate> candidates, std::int64_t limit);
    ActivityUnread readAll();
    std::span<const Candidate> kept(std::int64_t limit);
    std::vector<ActivityItem> items(std::span<const Candidate> candidates);
    std::int64_t unreadAmong(std::span<const Candidate> candidates) const;
    bool isUnread(const Candidate& c) const;

    void note(std::optional<qint64> ms, std::size_t row, Source source);
    void addTask(const sql::LiveRow& row);
    void addComment(const sql::LiveRow& row);
    void addJoins();
    void addListInvitations();
    void addFolderInvitations();
    bool isPendingOfMe(const QString& userID, const QString& status) const;
    std::optional<std::uint32_t> visibleList(QByteArrayView listID) const;
    bool isSomeoneElse(const sql::LiveRow& row, int column) const;
    bool isMe(const sql::LiveRow& row, int column) const;
    std::optional<qint64> stampMillis(const sql::LiveRow& row, int column);
    std::uint32_t keepText(QByteArrayView utf8);
    QString keptText(std::uint32_t text) const;

    ActivityItem item(const Candidate& c) const;
    bool mentions(const QString& text) const;
    void countComments(std::span<const Candidate> candidates);
    const std::optional<TaskRecord>& task(const QString& id) const;
    const TaskRecord& whole(const QString& taskID) const;
    ActivityItem filledIn(ActivityItem item) const;

    sql::Handle& h_;
    const QString me_;
    const QByteArray meUtf8_;
    QSet<QString> visible_;
    // The visible lists' ids, and their places there by their UTF-8 text.
    QStringList visibleIDs_;
    QHash<QByteArray, std::uint32_t> visibleByUtf8_;
    QHash<QString, ListRecord> lists_;
    std::vector<MembershipRecord> memberships_;
    std::vector<FolderMembershipRecord> folderMemberships_;
    QStringList ownName_;
    // The to-dos and comments that gave items, and the ids they name.
    std::vector<Place> places_;
    std::string texts_;
    std::vector<std::size_t> textEnds_;
    QString stamp_;
    std::vector<Candidate> candidates_;
    // The comments of the kept items' to-dos in visible lists.
    QHash<QString, std::int64_t> commentCounts_;
    mutable std::map<QString, std::optional<TaskRecord>> tasksRead_;
    const ActivityUnread unread_;
};

} // namespace tf::activity
