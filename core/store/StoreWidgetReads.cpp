/*
 * Answers two questions from the tasks table, each inside a single `read`: which open tasks are
 * due by a day, and a list's first open to-dos with their full count.
 */
#include "core/store/Store.h"

namespace tf {

std::vector<TaskRecord> Store::openTasksDueBy(const QString& day) const
{
    return read([&](sql::Handle& h) {
        // The day itself counts; without ORDER BY the rows come in no promised order.
        return RowCoding::queryAll<TaskRecord>(h,
            QStringLiteral("SELECT * FROM tasks WHERE completed = 0 AND due_date IS NOT NULL AND due_date <= ?"), {day});
    });
}

Store::OpenTodos Store::openTodos(const QString& listID, std::int64_t limit) const
{
    // One read, so the rows and their count agree.
    return read([&](sql::Handle& h) {
        static const QString where =
            QStringLiteral(" FROM tasks WHERE list_id = ? AND completed = 0 AND (kind IS NULL OR kind = 'todo')");
        OpenTodos out;
        out.first = RowCoding::queryAll<TaskRecord>(h,
            QStringLiteral("SELECT *") + where + QStringLiteral(" ORDER BY position, id LIMIT ?"), {listID, limit});
        // The count ignores `limit`: of 12 matches under a limit of 5, `first` holds 5 and `count`
        // is 12.
        out.count = *h.scalar(QStringLiteral("SELECT COUNT(*)") + where, {listID})->integer();
        return out;
    });
}

} // namespace tf
