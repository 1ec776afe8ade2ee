/*
 * Reads the stored reminders together with the task each one points at and that task's list, using
 * one joined query instead of lookups per reminder. A missing task or list comes out of the LEFT
 * JOINs as nulls, which become empty optionals in the result. The joined columns carry target_
 * names so that they stay apart from the reminder's own columns, such as id, which are decoded by
 * name.
 */
#include "core/store/RowCoding.h"
#include "core/store/Store.h"

namespace tf {

namespace {

// The reminders drive the join, so each comes once, in the table's order.
const QString reminderTargetsStatement = QStringLiteral(
    "SELECT r.*, t.id AS target_task_id, t.list_id AS target_list_id, t.title AS target_title,"
    " t.completed AS target_completed, t.due_date AS target_due_date,"
    " l.id AS target_list, l.title AS target_list_title, l.is_inbox AS target_is_inbox\n"
    "FROM reminders r\n"
    "LEFT JOIN tasks t ON t.id = r.task_id\n"
    "LEFT JOIN lists l ON l.id = t.list_id\n"
    "ORDER BY r.rowid");

} // namespace

std::vector<ReminderTarget> Store::reminderTargets() const
{
    return read([](sql::Handle& h) {
        std::vector<ReminderTarget> targets;
        const std::vector<sql::Row> rows = h.query(reminderTargetsStatement);
        // Must come before the calls to front(), which is undefined on an empty vector.
        if (rows.empty())
            return targets;
        // Rows of one statement share their columns, so the positions are looked up once from the
        // first row and reused in the loop.
        const RowCoding::ColumnIndexes<ReminderRecord> columns(rows.front().columns());
        const int taskID = rows.front().indexOf(QStringLiteral("target_task_id"));
        const int listID = rows.front().indexOf(QStringLiteral("target_list_id"));
        const int title = rows.front().indexOf(QStringLiteral("target_title"));
        const int completed = rows.front().indexOf(QStringLiteral("target_completed"));
        const int due = rows.front().indexOf(QStringLiteral("target_due_date"));
        const int list = rows.front().indexOf(QStringLiteral("target_list"));
        const int listTitle = rows.front().indexOf(QStringLiteral("target_list_title"));
        const int isInbox = rows.front().indexOf(QStringLiteral("target_is_inbox"));
        targets.reserve(rows.size());
        for (const sql::Row& row : rows) {
            ReminderTarget target{RowCoding::decode<ReminderRecord>(row, columns), std::nullopt, std::nullopt};
            if (!row.isNull(taskID)) {
                target.task = ReminderTarget::Task{row.text(taskID), row.text(listID), row.text(title),
                    row.integer(completed) != 0, row.optionalText(due)};
            }
            // Tests the id from the lists table, not the task's list_id. A task with list_id
            // "l-gone" and no such list keeps that listID in target.task while target.list stays
            // empty.
            if (!row.isNull(list))
                target.list = ReminderTarget::List{row.text(listTitle), row.integer(isInbox) != 0};
            targets.push_back(std::move(target));
        }
        return targets;
    });
}

} // namespace tf
