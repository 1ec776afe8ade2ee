#include "core/model/values/Text.h"
#include "core/store/IDArray.h"
#include "core/store/Store.h"
#include "core/store/StoreStatements.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace tf {

namespace {

bool isAscii(QByteArrayView bytes)
{
    for (const char b : bytes) {
        if (static_cast<unsigned char>(b) >= 0x80)
            return false;
    }
    return true;
}

// Comment ids after a read mark, compared as Text::comparePlain does. UTF-8
// keeps code-point order, which is plain order for ASCII texts, so ids as
// made compare as bytes, without a string each.
bool isAfter(QByteArrayView id, QByteArrayView mark)
{
    if (!isAscii(id) || !isAscii(mark))
        return Text::comparePlain(QString::fromUtf8(id), QString::fromUtf8(mark)) > 0;
    const int order = std::memcmp(id.data(), mark.data(), static_cast<std::size_t>(std::min(id.size(), mark.size())));
    return order > 0 || (order == 0 && id.size() > mark.size());
}

// One entry per given id: the first row of each, in the statement's order
// (its first column is the id's place).
template <class T>
std::vector<std::optional<T>> firstPerPlace(const Store& store, const QString& sql, const IDArray& taskIDs,
    const std::function<T(const sql::LiveRow&)>& value)
{
    std::vector<std::optional<T>> out(static_cast<std::size_t>(taskIDs.size()));
    if (taskIDs.isEmpty())
        return out;
    store.read([&](sql::Handle& h) {
        h.eachInPlace(sql, {taskIDs.value()}, [&](const sql::LiveRow& row) {
            std::optional<T>& first = out[static_cast<std::size_t>(row.integer(0))];
            if (!first)
                first = value(row);
        });
    });
    return out;
}

template <class R>
QHash<QString, R> byID(const Store& store, const QString& sql, const QStringList& ids)
{
    if (ids.isEmpty())
        return {};
    const std::vector<R> rows =
        store.read([&](sql::Handle& h) { return RowCoding::queryAll<R>(h, sql, {IDArray(ids).value()}); });
    QHash<QString, R> out;
    out.reserve(static_cast<qsizetype>(rows.size()));
    for (const R& row : rows)
        out.insert(row.id, row);
    return out;
}

// The maker of each to-do's kept rows, as stored (UTF-8); none keeps none.
struct Makers {
    explicit Makers(const std::vector<std::optional<QString>>& makers) : texts(makers)
    {
        bytes.reserve(makers.size());
        for (const std::optional<QString>& maker : makers)
            bytes.push_back(maker ? std::optional(maker->toUtf8()) : std::nullopt);
    }
    const std::vector<std::optional<QString>>& texts;
    std::vector<std::optional<QByteArray>> bytes;
};

// Counts each to-do's children by its place (the first column) and hands
// every row to `more`. The id and the maker (the next two columns) are the
// costly part of a row, so a row is kept only when its maker is the one
// asked for, compared as stored.
void countChildren(sql::Handle& h, const QString& sql, const QString& ids, const Makers& makers,
    std::vector<Store::Children>& out,
    const std::function<void(Store::Children&, std::size_t, const sql::LiveRow&)>& more = {})
{
    h.eachInPlace(sql, {ids}, [&](const sql::LiveRow& row) {
        const auto at = static_cast<std::size_t>(row.integer(0));
        Store::Children& children = out[at];
        ++children.count;
        if (more)
            more(children, at, row);
        if (const std::optional<QByteArray>& maker = makers.bytes[at]; maker && !row.isNull(2)
            && row.utf8(2) == QByteArrayView(*maker))
            children.rows.push_back(Store::ChildRow{row.text(1), makers.texts[at]});
    });
}

} // namespace

Store::ChildrenOfTasks Store::children(const IDArray& taskIDs, const std::vector<std::optional<QString>>& madeBy) const
{
    const auto size = static_cast<std::size_t>(taskIDs.size());
    ChildrenOfTasks out{std::vector<Children>(size), std::vector<Children>(size), std::vector<Children>(size)};
    if (taskIDs.isEmpty())
        return out;
    const QString ids = taskIDs.value();
    const Makers makers(madeBy);
    const std::optional<QString> me = currentUserID();
    read([&](sql::Handle& h) {
        countChildren(h, StoreStatements::subtasksOfTasks(), ids, makers, out.subtasks,
            [](Children& children, std::size_t, const sql::LiveRow& row) { children.completed += row.boolean(3) ? 1 : 0; });
        countChildren(h, StoreStatements::linksOfTasks(), ids, makers, out.links);
        if (!me) {
            countChildren(h, StoreStatements::commentsOfTasks(), ids, makers, out.comments);
            return;
        }
        std::vector<QByteArray> marks(size);
        std::vector<bool> marked(size);
        h.eachInPlace(StoreStatements::readMarksOfTasks(), {ids, *me}, [&](const sql::LiveRow& row) {
            const auto at = static_cast<std::size_t>(row.integer(0));
            if (!marked[at])
                marks[at] = row.utf8(1).toByteArray();
            marked[at] = true;
        });
        const QByteArray mine = me->toUtf8();
        countChildren(h, StoreStatements::commentsOfTasks(), ids, makers, out.comments,
            [&](Children& children, std::size_t at, const sql::LiveRow& row) {
                // The user's own comments are never unread: their ids need
                // not be read at all.
                const QByteArrayView author = row.isNull(2) ? QByteArrayView("") : row.utf8(2);
                if (author != QByteArrayView(mine) && isAfter(row.utf8(1), marks[at]))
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

std::vector<std::optional<QString>> Store::pageTexts(const IDArray& taskIDs) const
{
    return firstPerPlace<QString>(*this, StoreStatements::pagesOfTasks(), taskIDs,
        [](const sql::LiveRow& row) { return row.text(1); });
}

std::vector<std::optional<FileRecord>> Store::firstFiles(const IDArray& taskIDs) const
{
    std::optional<RowCoding::ColumnIndexes<FileRecord>> indexes;
    return firstPerPlace<FileRecord>(*this, StoreStatements::filesOfTasks(), taskIDs, [&](const sql::LiveRow& row) {
        if (!indexes || !indexes->fits(row))
            indexes.emplace(row.columns());
        return RowCoding::decode<FileRecord>(row, *indexes);
    });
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
    const QString lists = IDArray(listIDs).value();
    return read([&](sql::Handle& h) {
        return RowCoding::queryAll<TaskRecord>(h,
            QStringLiteral("SELECT * FROM tasks WHERE completed = 0 AND list_id IN (SELECT value FROM json_each(?))"),
            {lists});
    });
}

} // namespace tf
