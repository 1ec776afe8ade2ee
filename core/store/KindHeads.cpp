// The items that are not to-dos have an index of their own, open ones
// alone, by list and kind in the list's order: a kind's presence is a
// lookup and its first rows a walk of its own. The to-dos are walked off
// the list's order, passing over the items. In another sort the list's
// head is walked passing over the other kinds.

#include "core/store/KindHeads.h"

#include "core/model/rules/RecordOrder.h"
#include "core/store/KeptHeads.h"
#include "core/store/OwnOrder.h"
#include "core/store/RowCoding.h"
#include "core/store/RowScreen.h"
#include "core/store/Store.h"
#include "core/store/StoreStatements.h"
#include "platform/sql/Handle.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace tf::KindHeads {

namespace {

// The open to-dos looked at for a to-do before the counts are asked.
constexpr std::int64_t firstLookedAt = 64;
// Those a head of to-dos reads at once: where to-dos are most of a list, as
// they mostly are, the first rows hold them, and one read is cheaper than
// a walk through their screen.
constexpr std::int64_t toDosReadAtOnce = 1000;

bool holdsOpenToDo(const QString& listID, sql::Handle& h)
{
    if (h.queryOne(StoreStatements::openToDoAmongFirstOfList(), {listID, firstLookedAt})->integer(0) != 0)
        return true;
    return h.queryOne(StoreStatements::openCountOfList(), {listID})->integer(0)
        > h.queryOne(StoreStatements::openItemCountOfList(), {listID})->integer(0);
}

// Up to `upTo` more file items read by `statement`, which asks for one past
// them to tell whether more follow.
void appendFiles(OpenFiles& files, const QString& statement, sql::Arguments arguments, std::int64_t upTo,
    sql::Handle& h)
{
    const qsizetype end = files.firstNames.size() + upTo;
    files.whole = true;
    h.each(statement, std::move(arguments), [&](sql::Row& row) {
        if (files.firstNames.size() == end) {
            files.whole = false;
            return;
        }
        files.firstNames.append({row.text(0), row.optionalText(1)});
        files.lastPosition = row.text(2);
    });
}

// The first `rows` of a page or link kind in the list's own order, off
// their index.
std::vector<TaskRecord> itemsInOwnOrder(const QString& listID, TaskRecord::Kind kind, std::int64_t rows, sql::Handle& h)
{
    std::vector<TaskRecord> head;
    for (const QString& raw : rawKinds(kind)) {
        for (TaskRecord& task : RowCoding::queryAll<TaskRecord>(h, StoreStatements::openItemHeadOfList(), {listID, raw, rows}))
            head.push_back(std::move(task));
    }
    RecordOrder::sort(head, inStoreOrder);
    head.resize(std::min(head.size(), static_cast<std::size_t>(rows)));
    return head;
}

std::optional<std::vector<TaskRecord>> walkedThroughScreen(
    const QString& listID, const std::optional<ListSort>& sort, TaskRecord::Kind kind, std::int64_t rows, sql::Handle& h)
{
    return KeptHeads::head(
        listID, sort, rows, [kind](const TaskRecord& task) { return task.kind() == kind; }, h, screenOf(kind));
}

} // namespace

QStringList rawKinds(TaskRecord::Kind kind)
{
    if (kind == TaskRecord::Kind::page)
        return {QStringLiteral("page"), QStringLiteral("note")};
    return {TaskRecord::rawValue(kind)};
}

RowScreen screenOf(TaskRecord::Kind kind)
{
    if (kind != TaskRecord::Kind::todo)
        return RowScreen::ofKinds(rawKinds(kind));
    QStringList others;
    for (const TaskRecord::Kind other : {TaskRecord::Kind::page, TaskRecord::Kind::link, TaskRecord::Kind::file})
        others += rawKinds(other);
    return RowScreen::outsideKinds(others);
}

std::optional<QStringList> openItemIDs(
    const QString& listID, const QStringList& raws, std::int64_t most, sql::Handle& h)
{
    QStringList ids;
    for (const QString& raw : raws) {
        const std::int64_t left = most - ids.size();
        const std::vector<sql::Row> rows = h.query(StoreStatements::openItemIDsOfKindOfList(), {listID, raw, left + 1});
        if (static_cast<std::int64_t>(rows.size()) > left)
            return std::nullopt;
        for (const sql::Row& row : rows)
            ids.append(row.text(0));
    }
    return ids;
}

std::set<TaskRecord::Kind> openKinds(const QString& listID, sql::Handle& h)
{
    std::set<TaskRecord::Kind> kinds;
    if (holdsOpenToDo(listID, h))
        kinds.insert(TaskRecord::Kind::todo);
    for (const TaskRecord::Kind kind : {TaskRecord::Kind::page, TaskRecord::Kind::link, TaskRecord::Kind::file}) {
        for (const QString& raw : rawKinds(kind)) {
            if (h.queryOne(StoreStatements::openItemOfKindInList(), {listID, raw})->integer(0) != 0)
                kinds.insert(kind);
        }
    }
    return kinds;
}

OpenFiles openFiles(const QString& listID, std::int64_t upTo, sql::Handle& h)
{
    OpenFiles files;
    appendFiles(files, StoreStatements::openFilesOfList(), {listID, upTo + 1}, upTo, h);
    return files;
}

void readMoreFiles(OpenFiles& files, const QString& listID, std::int64_t upTo, sql::Handle& h)
{
    if (files.whole || files.firstNames.isEmpty())
        return;
    appendFiles(files, StoreStatements::openFilesOfListAfter(),
        {listID, files.lastPosition, files.firstNames.back().first, upTo + 1}, upTo, h);
}

std::vector<TaskRecord> itemsHead(const QString& listID, const QStringList& taskIDs, std::int64_t rows, sql::Handle& h)
{
    std::vector<TaskRecord> items = Store::recordsByID<TaskRecord>(taskIDs, h);
    std::erase_if(items, [&](const TaskRecord& task) { return task.listID != listID || task.completed; });
    // In the order the list is read in, as its sort takes it.
    std::sort(items.begin(), items.end(), &inStoreOrder);
    items = RecordOrder::sortedTasks(std::move(items), Store::preference(listID, h));
    if (static_cast<std::int64_t>(items.size()) > rows) {
        items.resize(static_cast<std::size_t>(rows));
    }
    return items;
}

std::optional<std::vector<TaskRecord>> head(const QString& listID, const std::optional<ListSort>& sort,
    TaskRecord::Kind kind, std::int64_t rows, sql::Handle& h)
{
    if (kind == TaskRecord::Kind::file)
        return std::nullopt;
    std::optional<std::vector<TaskRecord>> head;
    if (!inOwnOrder(sort)) {
        head = walkedThroughScreen(listID, sort, kind, rows, h);
    } else if (kind != TaskRecord::Kind::todo) {
        head = itemsInOwnOrder(listID, kind, rows, h);
    } else {
        head = RowCoding::queryAll<TaskRecord>(h, StoreStatements::openToDoHeadOfList(), {listID, rows, toDosReadAtOnce});
        // To-dos have no index of their own: past the rows read at once they
        // are walked through their screen.
        if (head->size() < static_cast<std::size_t>(rows))
            head = walkedThroughScreen(listID, sort, kind, rows, h);
    }
    if (!head || head->size() < static_cast<std::size_t>(rows))
        return std::nullopt;
    return head;
}

} // namespace tf::KindHeads
