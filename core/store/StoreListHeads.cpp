// A long list's first open to-dos, read without reading the list: walked
// off an index in its own order or newest first, or, by hand, looked up by
// the ids its manual order names, read off the preference's row as far as
// the walk goes.

#include "core/model/rules/RecordOrder.h"
#include "core/store/IDArray.h"
#include "core/store/ManualOrderNames.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "core/store/StoreStatements.h"

#include <QSet>

#include <algorithm>
#include <utility>

namespace tf {

namespace {

// Past this many names walked without a screenful found (done to-dos, or
// those of other lists, head the order) the lookups would outlast a frame.
constexpr qsizetype namesWalkedUpTo = 5000;
constexpr qsizetype firstBatch = 128;
constexpr qsizetype largestBatch = 1024;

// The newest open to-dos, in the list's own newest-first order.
std::vector<TaskRecord> newestOpen(const QString& listID, std::int64_t rows, sql::Handle& h)
{
    // The database orders ids by their bytes: the head is put in the list's
    // own order all the same.
    std::vector<TaskRecord> head = RowCoding::queryAll<TaskRecord>(h, StoreStatements::newestOpenHeadOfList(), {listID, rows});
    RecordOrder::sort(head, RecordOrder::recent);
    return head;
}

void appendNamed(std::vector<TaskRecord>& head, const IDArray& batch, const QString& listID, sql::Handle& h)
{
    for (TaskRecord& task : RowCoding::queryAll<TaskRecord>(h, StoreStatements::openOfListByID(), {batch.value(), listID}))
        head.push_back(std::move(task));
}

// The order by hand: the open to-dos it names, first mention counting, then
// the newest of those it does not name.
std::optional<std::vector<TaskRecord>> manualHead(
    const QString& listID, const QString& preferenceID, std::int64_t rows, sql::Handle& h)
{
    const auto wanted = static_cast<std::size_t>(rows);
    std::vector<TaskRecord> head;
    QSet<QString> named;
    IDArray batch;
    qsizetype batchSize = firstBatch;
    ManualOrderNames names(preferenceID, h);
    while (const std::optional<QString> id = names.next()) {
        if (named.contains(*id))
            continue;
        named.insert(*id);
        batch.add(*id);
        if (batch.size() < batchSize)
            continue;
        appendNamed(head, std::exchange(batch, IDArray()), listID, h);
        if (head.size() >= wanted) {
            head.resize(wanted);
            return head;
        }
        if (named.size() >= namesWalkedUpTo)
            return std::nullopt;
        batchSize = std::min(largestBatch, 2 * batchSize);
    }
    if (!batch.isEmpty())
        appendNamed(head, batch, listID, h);
    if (head.size() >= wanted) {
        head.resize(wanted);
        return head;
    }
    // The named open to-dos are all in the head already: among the newest
    // `rows` no fewer than the rest wanted are unnamed.
    for (TaskRecord& task : newestOpen(listID, rows, h)) {
        if (head.size() < wanted && !named.contains(task.id))
            head.push_back(std::move(task));
    }
    return head;
}

} // namespace

std::optional<std::vector<TaskRecord>> Store::openHead(
    const QString& listID, const std::optional<ListSort>& sort, std::int64_t rows, sql::Handle& h)
{
    const QString kind = sort ? sort->sort : QString();
    // By title every open to-do's title would be read: more than a frame.
    if (kind == QStringLiteral("alpha"))
        return std::nullopt;
    if (kind == QStringLiteral("manual"))
        return manualHead(listID, sort->preferenceID, rows, h);
    if (kind == QStringLiteral("recent"))
        return newestOpen(listID, rows, h);
    return RowCoding::queryAll<TaskRecord>(h, StoreStatements::openHeadOfList(), {listID, rows});
}

} // namespace tf
