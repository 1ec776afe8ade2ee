/*
 * Answers read queries with counts, reminders and invitations, letting SQLite group or join and
 * folding the rows into small results. Methods without a handle parameter open one read and run
 * all their statements on its handle, while remindersOf uses the caller's. The two invitation
 * methods follow the same rule, a pending membership whose list or shared folder is stored, and
 * have to change together.
 */
#include "core/store/Store.h"

namespace tf {
namespace {

// Groups the whole table and passes on only the wanted tasks, so no list of ids has to be bound.
// The table name becomes part of the SQL text, so callers must pass a fixed name.
template <class Set>
void eachGroup(sql::Handle& h, const QString& table, const QSet<QString>& taskIDs, const Set& set)
{
    h.each(QStringLiteral("SELECT task_id, COUNT(*) AS n FROM ") + table + QStringLiteral(" GROUP BY task_id"), {},
        [&](sql::Row& row) {
            const QString taskID = row.text(0);
            if (taskIDs.contains(taskID))
                set(taskID, row.integer(1));
        });
}

} // namespace

// A task with no children of any kind gets no entry, so callers must allow for a missing key.
std::map<QString, Store::ChildCounts> Store::childCounts(const QSet<QString>& taskIDs) const
{
    if (taskIDs.isEmpty())
        return {};
    return read([&](sql::Handle& h) {
        std::map<QString, ChildCounts> counts;
        h.each(QStringLiteral("SELECT task_id, COUNT(*) AS n, SUM(CASE WHEN completed THEN 1 ELSE 0 END) AS done "
                              "FROM subtasks GROUP BY task_id"),
            {}, [&](sql::Row& row) {
                const QString taskID = row.text(0);
                if (!taskIDs.contains(taskID))
                    return;
                ChildCounts& c = counts[taskID];
                c.subtasks = row.integer(1);
                c.subtasksDone = row.optionalInteger(2).value_or(0);
            });
        // The index operator creates the entry when a task has comments but no subtasks.
        eachGroup(h, QStringLiteral("comments"), taskIDs, [&](const QString& id, std::int64_t n) { counts[id].comments = n; });
        eachGroup(h, QStringLiteral("links"), taskIDs, [&](const QString& id, std::int64_t n) { counts[id].links = n; });
        eachGroup(h, QStringLiteral("files"), taskIDs, [&](const QString& id, std::int64_t n) { counts[id].files = n; });
        return counts;
    });
}

std::vector<ReminderRecord> Store::remindersOf(const QString& userID, sql::Handle& h)
{
    return RowCoding::queryAll<ReminderRecord>(h, QStringLiteral("SELECT * FROM reminders WHERE user_id = ?"), {userID});
}

Store::ItemTally Store::itemTally(const QString& listID) const
{
    return read([&](sql::Handle& h) {
        ItemTally tally;
        // Grouping is by the raw value, so the sum must add: values 1 and 2 would come as two rows
        // that both count as completed.
        h.each(QStringLiteral("SELECT completed, COUNT(*) AS n FROM tasks WHERE list_id = ? GROUP BY completed"),
            {listID}, [&](sql::Row& row) {
                (row.integer(0) != 0 ? tally.completed : tally.open) += row.integer(1);
            });
        return tally;
    });
}

Store::Invitations Store::pendingInvitations(const QString& userID) const
{
    return read([&](sql::Handle& h) {
        Invitations out;
        const auto lists = RowCoding::queryAll<MembershipRecord>(h,
            QStringLiteral("SELECT * FROM list_memberships WHERE user_id = ? AND status = 'pending'"), {userID});
        for (const MembershipRecord& m : lists) {
            // A membership whose list is not stored is left out, as the joins in
            // waitingInvitationCount also do.
            if (std::optional<ListRecord> list = fetch<ListRecord>(m.listID, h))
                out.lists.emplace_back(m, std::move(*list));
        }
        const auto folders = RowCoding::queryAll<FolderMembershipRecord>(h,
            QStringLiteral("SELECT * FROM folder_memberships WHERE user_id = ? AND status = 'pending'"), {userID});
        for (const FolderMembershipRecord& m : folders) {
            if (std::optional<SharedFolderRecord> folder = fetch<SharedFolderRecord>(m.sharedFolderID, h))
                out.folders.emplace_back(m, std::move(*folder));
        }
        return out;
    });
}

std::int64_t Store::waitingInvitationCount(const QString& userID) const
{
    // Two pending list memberships, one without a stored list, plus one folder membership with its
    // folder give 1 + 1 = 2. The named parameter is bound once and fills both places.
    static const QString statement = QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM list_memberships m JOIN lists l ON l.id = m.list_id WHERE m.user_id = :me AND "
        "m.status = 'pending')\n"
        "     + (SELECT COUNT(*) FROM folder_memberships m JOIN shared_folders f ON f.id = m.shared_folder_id WHERE "
        "m.user_id = :me AND m.status = 'pending')");
    return read([&](sql::Handle& h) {
        const std::optional<sql::Row> row = h.queryOne(statement, {sql::named(QStringLiteral(":me"), userID)});
        if (!row || row->isNull(0))
            return std::int64_t{0};
        return row->integer(0);
    });
}

} // namespace tf
