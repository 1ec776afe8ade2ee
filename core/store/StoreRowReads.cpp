#include "core/model/values/JSONValue.h"
#include "core/model/values/Text.h"
#include "core/store/Store.h"
#include "core/store/StoreStatements.h"

#include <functional>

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
QHash<QString, R> byID(const Store& store, const QString& sql, const QStringList& ids)
{
    if (ids.isEmpty())
        return {};
    const std::vector<R> rows =
        store.read([&](sql::Handle& h) { return RowCoding::queryAll<R>(h, sql, {idsValue(ids)}); });
    QHash<QString, R> out;
    out.reserve(static_cast<qsizetype>(rows.size()));
    for (const R& row : rows)
        out.insert(row.id, row);
    return out;
}

// Counts each to-do's children by its place (the first column) and hands
// every row to `more`. The id and the maker (the next two columns) are the
// costly part of a row, so they are read only where withRows asks.
void countChildren(sql::Handle& h, const QString& sql, const QString& ids, const std::vector<bool>& withRows,
    std::vector<Store::Children>& out,
    const std::function<void(Store::Children&, std::size_t, const sql::LiveRow&)>& more = {})
{
    h.eachInPlace(sql, {ids}, [&](const sql::LiveRow& row) {
        const auto at = static_cast<std::size_t>(row.integer(0));
        Store::Children& children = out[at];
        ++children.count;
        if (more)
            more(children, at, row);
        if (withRows[at])
            children.rows.push_back(Store::ChildRow{row.text(1), optionalText(row, 2)});
    });
}

} // namespace

Store::ChildrenOfTasks Store::children(const QStringList& taskIDs, const std::vector<bool>& withRows) const
{
    const auto size = static_cast<std::size_t>(taskIDs.size());
    ChildrenOfTasks out{std::vector<Children>(size), std::vector<Children>(size), std::vector<Children>(size)};
    if (taskIDs.isEmpty())
        return out;
    const QString ids = idsValue(taskIDs);
    const std::optional<QString> me = currentUserID();
    read([&](sql::Handle& h) {
        countChildren(h, StoreStatements::subtasksOfTasks(), ids, withRows, out.subtasks,
            [](Children& children, std::size_t, const sql::LiveRow& row) { children.completed += row.boolean(3) ? 1 : 0; });
        countChildren(h, StoreStatements::linksOfTasks(), ids, withRows, out.links);
        if (!me) {
            countChildren(h, StoreStatements::commentsOfTasks(), ids, withRows, out.comments);
            return;
        }
        std::vector<QString> marks(size);
        std::vector<bool> marked(size);
        h.eachInPlace(StoreStatements::readMarksOfTasks(), {ids, *me}, [&](const sql::LiveRow& row) {
            const auto at = static_cast<std::size_t>(row.integer(0));
            if (!marked[at])
                marks[at] = row.text(1);
            marked[at] = true;
        });
        countChildren(h, StoreStatements::commentsOfTasks(), ids, withRows, out.comments,
            [&](Children& children, std::size_t at, const sql::LiveRow& row) {
                // The user's own comments are never unread: their ids need
                // not be read at all.
                const QString author = optionalText(row, 2).value_or(QString());
                if (author != *me && isUnread(row.text(1), author, *me, marks[at]))
                    ++children.unread;
            });
    });
    return out;
}

bool Store::isUnread(const QString& commentID, const QString& authorID, const QString& me,
                     const QString& readThroughID)
{
    return authorID != me && Text::comparePlain(commentID, readThroughID) > 0;
}

QHash<QString, QString> Store::pageTexts(const QStringList& taskIDs) const
{
    QHash<QString, QString> out;
    if (taskIDs.isEmpty())
        return out;
    read([&](sql::Handle& h) {
        h.eachInPlace(StoreStatements::pagesOfTasks(), {idsValue(taskIDs)}, [&](const sql::LiveRow& row) {
            const QString task = row.text(0);
            if (!out.contains(task))
                out.insert(task, row.text(1));
        });
    });
    return out;
}

QHash<QString, FileRecord> Store::firstFiles(const QStringList& taskIDs) const
{
    return firstPerTask<FileRecord>(*this, StoreStatements::filesOfTasks(), taskIDs);
}

QHash<QString, ListRecord> Store::listsByID(const QStringList& ids) const
{
    return byID<ListRecord>(*this, StoreStatements::listsByID(), ids);
}

QHash<QString, UserRecord> Store::usersByID(const QStringList& ids) const
{
    return byID<UserRecord>(*this, StoreStatements::usersByID(), ids);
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
