/*
 * Reads the page rows of a to-do and the child rows that carry its task id, through a handle the
 * caller holds. A task may have more than one page row; the lowest id then stands for its page,
 * and that is also the first row of the full ordered list.
 */
#include "core/store/Store.h"

namespace tf {

std::vector<PageRecord> Store::pagesOfTask(const QString& taskID, sql::Handle& h)
{
    return RowCoding::queryAll<PageRecord>(h, QStringLiteral("SELECT * FROM pages WHERE task_id = ? ORDER BY id"),
                                           {taskID});
}

std::optional<PageRecord> Store::pageOfTask(const QString& taskID, sql::Handle& h)
{
    // The first id found apart from the row: sorted, the page would be
    // copied, body and all, into a table of its own on every read.
    const std::vector<PageRecord> rows = RowCoding::queryAll<PageRecord>(h,
        QStringLiteral("SELECT * FROM pages WHERE id = (SELECT MIN(id) FROM pages WHERE task_id = ?)"), {taskID});
    // A task without pages gives MIN(id) NULL, and id = NULL matches no row.
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

QStringList Store::tasksWithSeveralPages(sql::Handle& h)
{
    QStringList tasks;
    for (const sql::Row& row : h.query(QStringLiteral("SELECT task_id FROM pages GROUP BY task_id HAVING COUNT(*) > 1")))
        tasks.append(row.text(QStringLiteral("task_id")));
    return tasks;
}

template <PageChildRecord R>
std::vector<R> Store::pageChildren(const QString& taskID, sql::Handle& h)
{
    // A table name cannot be a bound parameter, so it goes in by arg() while the task id stays
    // bound. No order is asked for.
    return RowCoding::queryAll<R>(
        h, QStringLiteral("SELECT * FROM %1 WHERE task_id = ?").arg(RowCoding::tableName<R>()), {taskID});
}

// The template body lives in this source file, so a new child kind needs its own line here to
// link.
template std::vector<SubtaskRecord> Store::pageChildren(const QString&, sql::Handle&);
template std::vector<FileRecord> Store::pageChildren(const QString&, sql::Handle&);
template std::vector<LinkRecord> Store::pageChildren(const QString&, sql::Handle&);

} // namespace tf
