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
    // No mark (or no id) may be a view of no bytes at all, which memcmp
    // must not be handed.
    if (id.isEmpty() || mark.isEmpty())
        return id.size() > mark.size();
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

// The child rows of the given to-dos, each handed over with its to-do's
// place. A seek per id costs the same whether it finds a row or not, so a
// table that holds fewer rows than there are ids (its greatest rowid tells
// at no cost) is read whole instead, each row filed by its to-do's id.
class ChildRows {
public:
    using Visit = std::function<void(std::size_t, const sql::LiveRow&)>;

    explicit ChildRows(const IDArray& taskIDs) : taskIDs_(taskIDs), json_(taskIDs.value()) {}

    // `seek` binds the ids and then `more`, its first column the place;
    // `whole` binds `more` alone, its first column the to-do's id.
    void each(sql::Handle& h, const QString& table, const QString& seek, const QString& whole,
        const std::optional<QString>& more, const Visit& visit)
    {
        if (!readsWhole(h, table)) {
            sql::Arguments arguments = more ? sql::Arguments{json_, *more} : sql::Arguments{json_};
            h.eachInPlace(seek, arguments, [&](const sql::LiveRow& row) { visit(static_cast<std::size_t>(row.integer(0)), row); });
            return;
        }
        const QHash<QByteArray, std::vector<std::size_t>>& places = placesByID();
        h.eachInPlace(whole, more ? sql::Arguments{*more} : sql::Arguments{}, [&](const sql::LiveRow& row) {
            const QByteArrayView id = row.utf8(0);
            const auto found = places.constFind(QByteArray::fromRawData(id.data(), id.size()));
            if (found == places.constEnd())
                return;
            for (const std::size_t place : *found)
                visit(place, row);
        });
    }

private:
    bool readsWhole(sql::Handle& h, const QString& table) const
    {
        const std::optional<sql::Value> last = h.scalar(StoreStatements::lastRowOf(table));
        const std::int64_t* rows = last ? last->integer() : nullptr;
        return !rows || *rows < taskIDs_.size();
    }

    // The places of each id (an id given twice has two), by its UTF-8 text.
    const QHash<QByteArray, std::vector<std::size_t>>& placesByID()
    {
        if (!places_) {
            places_.emplace();
            places_->reserve(taskIDs_.size());
            for (qsizetype i = 0; i < taskIDs_.ids().size(); ++i)
                (*places_)[taskIDs_.ids()[i].toUtf8()].push_back(static_cast<std::size_t>(i));
        }
        return *places_;
    }

    const IDArray& taskIDs_;
    QString json_;
    std::optional<QHash<QByteArray, std::vector<std::size_t>>> places_;
};

// The id and the maker (the columns after the first) are the costly part of
// a child row, so a row is kept only when its maker is the one asked for,
// compared as stored.
void keepMade(const Makers& makers, std::size_t at, const sql::LiveRow& row, std::vector<Store::ChildRow>& kept)
{
    if (const std::optional<QByteArray>& maker = makers.bytes[at]; maker && !row.isNull(2)
        && row.utf8(2) == QByteArrayView(*maker))
        kept.push_back(Store::ChildRow{row.text(1), makers.texts[at]});
}

// Counts each to-do's children and hands every row to `more`.
void countChildren(sql::Handle& h, ChildRows& rows, const QString& table, const QString& seek, const QString& whole,
    const Makers& makers, std::vector<Store::Children>& out,
    const std::function<void(Store::Children&, std::size_t, const sql::LiveRow&)>& more = {})
{
    rows.each(h, table, seek, whole, std::nullopt, [&](std::size_t at, const sql::LiveRow& row) {
        Store::Children& children = out[at];
        ++children.count;
        if (more)
            more(children, at, row);
        keepMade(makers, at, row, children.rows);
    });
}

} // namespace

Store::ChildrenOfTasks Store::children(const IDArray& taskIDs, const std::vector<std::optional<QString>>& madeBy) const
{
    const auto size = static_cast<std::size_t>(taskIDs.size());
    ChildrenOfTasks out{std::vector<Children>(size), std::vector<Children>(size), std::vector<Children>(size)};
    if (taskIDs.isEmpty())
        return out;
    const Makers makers(madeBy);
    const std::optional<QString> me = currentUserID();
    ChildRows rows(taskIDs);
    read([&](sql::Handle& h) {
        countChildren(h, rows, QStringLiteral("subtasks"), StoreStatements::subtasksOfTasks(), StoreStatements::subtasksWhole(),
            makers, out.subtasks,
            [](Children& children, std::size_t, const sql::LiveRow& row) { children.completed += row.boolean(3) ? 1 : 0; });
        countChildren(h, rows, QStringLiteral("links"), StoreStatements::linksOfTasks(), StoreStatements::linksWhole(), makers,
            out.links);
        if (!me) {
            countChildren(h, rows, QStringLiteral("comments"), StoreStatements::commentsOfTasks(),
                StoreStatements::commentsWhole(), makers, out.comments);
            return;
        }
        std::vector<QByteArray> marks(size);
        std::vector<bool> marked(size);
        rows.each(h, QStringLiteral("read_markers"), StoreStatements::readMarksOfTasks(), StoreStatements::readMarksWhole(), me,
            [&](std::size_t at, const sql::LiveRow& row) {
                if (!marked[at])
                    marks[at] = row.utf8(1).toByteArray();
                marked[at] = true;
            });
        const QByteArray mine = me->toUtf8();
        countChildren(h, rows, QStringLiteral("comments"), StoreStatements::commentsOfTasks(), StoreStatements::commentsWhole(),
            makers, out.comments, [&](Children& children, std::size_t at, const sql::LiveRow& row) {
                // The user's own comments are never unread: their ids need
                // not be read at all.
                const QByteArrayView author = row.isNull(2) ? QByteArrayView("") : row.utf8(2);
                if (author != QByteArrayView(mine) && isAfter(row.utf8(1), marks[at]))
                    ++children.unread;
            });
    });
    return out;
}

std::vector<std::vector<Store::ChildRow>> Store::childrenMadeBy(
    const IDArray& taskIDs, const std::vector<std::optional<QString>>& madeBy, sql::Handle& h)
{
    std::vector<std::vector<ChildRow>> out(static_cast<std::size_t>(taskIDs.size()));
    if (taskIDs.isEmpty())
        return out;
    const Makers makers(madeBy);
    ChildRows rows(taskIDs);
    const auto keep = [&](std::size_t at, const sql::LiveRow& row) { keepMade(makers, at, row, out[at]); };
    rows.each(h, QStringLiteral("comments"), StoreStatements::commentsOfTasks(), StoreStatements::commentsWhole(),
        std::nullopt, keep);
    rows.each(h, QStringLiteral("links"), StoreStatements::linksOfTasks(), StoreStatements::linksWhole(), std::nullopt,
        keep);
    rows.each(h, QStringLiteral("subtasks"), StoreStatements::subtasksOfTasks(), StoreStatements::subtasksWhole(),
        std::nullopt, keep);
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
