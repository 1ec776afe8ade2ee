#include "core/model/values/JSONValue.h"
#include "core/model/values/Text.h"
#include "core/store/Store.h"

namespace tf {

namespace {

// Every id is one bound value, a JSON array that json_each opens, so any
// number of to-dos fits one statement and SQLite seeks each through the
// task_id index.
QString idsValue(const QStringList& ids)
{
    JSONValue::Array array;
    array.reserve(static_cast<std::size_t>(ids.size()));
    for (const QString& id : ids)
        array.emplace_back(id);
    return QString::fromUtf8(JSONValue(std::move(array)).serialize());
}

QString childQuery(Store::TaskChild kind)
{
    switch (kind) {
    case Store::TaskChild::subtask:
        return QStringLiteral("SELECT task_id, id, created_by_id AS by, completed FROM subtasks "
                              "WHERE task_id IN (SELECT value FROM json_each(?)) ORDER BY position COLLATE BINARY, id");
    case Store::TaskChild::comment:
        return QStringLiteral("SELECT task_id, id, author_id AS by, 0 AS completed FROM comments "
                              "WHERE task_id IN (SELECT value FROM json_each(?)) ORDER BY id COLLATE BINARY");
    case Store::TaskChild::link:
        return QStringLiteral("SELECT task_id, id, created_by_id AS by, 0 AS completed FROM links "
                              "WHERE task_id IN (SELECT value FROM json_each(?)) ORDER BY position COLLATE BINARY, id");
    }
    return {};
}

std::optional<QString> optionalText(const sql::LiveRow& row, int column)
{
    return row.isNull(column) ? std::nullopt : std::optional<QString>(row.text(column));
}

// The first record of each to-do, in the statement's order.
template <class R>
QHash<QString, R> firstPerTask(const Store& store, const QString& sql, const QStringList& taskIDs)
{
    if (taskIDs.isEmpty())
        return {};
    const std::vector<R> rows =
        store.read([&](sql::Handle& h) { return RowCoding::queryAll<R>(h, sql, {idsValue(taskIDs)}); });
    QHash<QString, R> out;
    for (const R& row : rows) {
        if (!out.contains(row.taskID))
            out.insert(row.taskID, row);
    }
    return out;
}

template <class R>
QHash<QString, R> byID(const Store& store, const QStringList& ids)
{
    if (ids.isEmpty())
        return {};
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE id IN (SELECT value FROM json_each(?))")
                            .arg(RowCoding::tableName<R>());
    const std::vector<R> rows =
        store.read([&](sql::Handle& h) { return RowCoding::queryAll<R>(h, sql, {idsValue(ids)}); });
    QHash<QString, R> out;
    out.reserve(static_cast<qsizetype>(rows.size()));
    for (const R& row : rows)
        out.insert(row.id, row);
    return out;
}

} // namespace

QHash<QString, std::vector<Store::ChildRow>> Store::childRows(TaskChild kind, const QStringList& taskIDs) const
{
    QHash<QString, std::vector<ChildRow>> out;
    if (taskIDs.isEmpty())
        return out;
    read([&](sql::Handle& h) {
        h.eachInPlace(childQuery(kind), {idsValue(taskIDs)}, [&](const sql::LiveRow& row) {
            out[row.text(0)].push_back(ChildRow{row.text(1), optionalText(row, 2), row.boolean(3)});
        });
    });
    return out;
}

bool Store::isUnread(const QString& commentID, const QString& authorID, const QString& me,
                     const QString& readThroughID)
{
    return authorID != me && Text::comparePlain(commentID, readThroughID) > 0;
}

QHash<QString, std::int64_t> Store::unreadCounts(const QStringList& taskIDs) const
{
    QHash<QString, std::int64_t> out;
    const std::optional<QString> me = currentUserID();
    if (!me || taskIDs.isEmpty())
        return out;
    const QString ids = idsValue(taskIDs);
    read([&](sql::Handle& h) {
        QHash<QString, QString> marks;
        h.eachInPlace(QStringLiteral("SELECT task_id, read_through_id FROM read_markers "
                                     "WHERE user_id = ? AND task_id IN (SELECT value FROM json_each(?))"),
            {*me, ids}, [&](const sql::LiveRow& row) {
                const QString task = row.text(0);
                if (!marks.contains(task))
                    marks.insert(task, row.text(1));
            });
        h.eachInPlace(QStringLiteral("SELECT task_id, id, author_id FROM comments "
                                     "WHERE task_id IN (SELECT value FROM json_each(?))"),
            {ids}, [&](const sql::LiveRow& row) {
                const QString task = row.text(0);
                if (isUnread(row.text(1), row.text(2), *me, marks.value(task)))
                    ++out[task];
            });
    });
    return out;
}

QHash<QString, QString> Store::pageTexts(const QStringList& taskIDs) const
{
    QHash<QString, QString> out;
    if (taskIDs.isEmpty())
        return out;
    read([&](sql::Handle& h) {
        h.eachInPlace(QStringLiteral("SELECT task_id, plain_text FROM pages "
                                     "WHERE task_id IN (SELECT value FROM json_each(?)) ORDER BY id"),
            {idsValue(taskIDs)}, [&](const sql::LiveRow& row) {
                const QString task = row.text(0);
                if (!out.contains(task))
                    out.insert(task, row.text(1));
            });
    });
    return out;
}

QHash<QString, FileRecord> Store::firstFiles(const QStringList& taskIDs) const
{
    return firstPerTask<FileRecord>(*this,
        QStringLiteral("SELECT * FROM files WHERE task_id IN (SELECT value FROM json_each(?)) ORDER BY id COLLATE BINARY"),
        taskIDs);
}

QHash<QString, ListRecord> Store::listsByID(const QStringList& ids) const
{
    return byID<ListRecord>(*this, ids);
}

QHash<QString, UserRecord> Store::usersByID(const QStringList& ids) const
{
    return byID<UserRecord>(*this, ids);
}

std::vector<ItemLinkRecord> Store::itemLinks(const QString& taskID) const
{
    return read([&](sql::Handle& h) {
        return RowCoding::queryAll<ItemLinkRecord>(h,
            QStringLiteral("SELECT * FROM item_links WHERE task_id = :id OR other_task_id = :id ORDER BY id COLLATE BINARY"),
            {sql::named(QStringLiteral("id"), taskID)});
    });
}

std::vector<TaskRecord> Store::openTasks(const QStringList& listIDs) const
{
    if (listIDs.isEmpty())
        return {};
    const QString lists = idsValue(listIDs);
    return read([&](sql::Handle& h) {
        return RowCoding::queryAll<TaskRecord>(h,
            QStringLiteral("SELECT * FROM tasks WHERE completed = 0 AND list_id IN (SELECT value FROM json_each(?))"),
            {lists});
    });
}

} // namespace tf
