/*
 * Gathers a list's open items of one kind or tag, and cuts a set of them to its first rows in
 * order. The reads by kind and by tag give no value where there are too many, while an empty
 * result means that nothing matched, so callers must tell the two apart. The id variants answer
 * from indexes; ofIDs and firstOfIDs turn ids into rows, and sorted orders rows already read.
 */
#include "core/store/FewKept.h"

#include "core/store/ApartSort.h"
#include "core/store/Hashtags.h"
#include "core/store/IDArray.h"
#include "core/store/KindHeads.h"
#include "core/store/OpenListWords.h"
#include "core/store/OwnOrder.h"
#include "core/store/RowCoding.h"
#include "core/store/StoreStatements.h"
#include "core/store/TagHolders.h"
#include "core/store/TagTerms.h"
#include "platform/sql/Handle.h"

#include <QSet>

#include <algorithm>
#include <utility>

namespace tf::FewKept {

std::optional<std::vector<TaskRecord>> ofKind(const QString& listID, TaskRecord::Kind kind, sql::Handle& h)
{
    if (kind == TaskRecord::Kind::todo)
        return std::nullopt;
    const QStringList raws = KindHeads::rawKinds(kind);
    std::int64_t count = 0;
    // Asking for one past the bound is enough to tell that it is passed. A kind stored under two
    // raw values is summed: 600 and 500 make 1100, over 1000, so there is none.
    for (const QString& raw : raws)
        count += h.queryOne(StoreStatements::openItemCountOfKindUpTo(), {listID, raw, upTo + 1})->integer(0);
    if (count > upTo)
        return std::nullopt;
    std::vector<TaskRecord> open;
    open.reserve(static_cast<std::size_t>(count));
    for (const QString& raw : raws) {
        for (TaskRecord& task : RowCoding::queryAll<TaskRecord>(h, StoreStatements::openItemsOfKindOfList(), {listID, raw, upTo + 1}))
            open.push_back(std::move(task));
    }
    return open;
}

std::optional<std::vector<TaskRecord>> withTag(const QString& listID, const QString& tag, sql::Handle& h)
{
    if (tag.isEmpty())
        return std::nullopt;
    const std::optional<QStringList> terms = TagTerms::of(tag, upTo, h, OpenListWords::prefix(listID));
    if (!terms)
        return std::nullopt;
    std::vector<TaskRecord> open = openHolding(listID, tag, *terms, h);
    // Checked only after the read, as it takes the titles to tell which rows hold the tag.
    if (static_cast<std::int64_t>(open.size()) > upTo)
        return std::nullopt;
    return open;
}

std::vector<TaskRecord> openHolding(const QString& listID, const QString& tag, const QStringList& terms, sql::Handle& h)
{
    std::vector<TaskRecord> open;
    QSet<QString> found;
    for (const QString& term : terms) {
        for (TaskRecord& task : RowCoding::queryAll<TaskRecord>(h, StoreStatements::openOfTagTerm(), {term, listID})) {
            // A term only points to candidates: one title may come under several terms, and a
            // longer tag such as walk-on may come up for walk. The title's own tags decide, and
            // they are lowercase, so `tag` must be too.
            if (!found.contains(task.id) && Hashtags::in(task.title).contains(tag)) {
                found.insert(task.id);
                open.push_back(std::move(task));
            }
        }
    }
    return open;
}

std::optional<QStringList> idsOfKind(const QString& listID, TaskRecord::Kind kind, sql::Handle& h)
{
    if (kind == TaskRecord::Kind::todo)
        return std::nullopt;
    return KindHeads::openItemIDs(listID, KindHeads::rawKinds(kind), upTo, h);
}

std::optional<QStringList> idsWithTag(const QString& listID, const QString& tag, sql::Handle& h)
{
    const std::optional<QSet<QString>> ids = TagHolders::ids(tag, listID, h, upTo);
    if (!ids || ids->size() > upTo)
        return std::nullopt;
    // The set has no order of its own, so neither have these ids.
    return QStringList(ids->begin(), ids->end());
}

std::vector<TaskRecord> ofIDs(const QString& listID, const QStringList& taskIDs, sql::Handle& h)
{
    return RowCoding::queryAllInPlaces<TaskRecord>(
        h, StoreStatements::openOfListByID(), {IDArray(taskIDs).value(), listID});
}

std::vector<TaskRecord> firstOfIDs(
    const QString& listID, const QStringList& taskIDs, std::int64_t rows, const HeadKeep& keep, sql::Handle& h)
{
    const auto kept = [&](std::vector<TaskRecord>& tasks) {
        if (keep)
            std::erase_if(tasks, [&](const TaskRecord& task) { return !keep(task); });
    };
    // A few more than the rows, as the keep may turn some down.
    const std::int64_t limit = rows + 32;
    const sql::Arguments arguments{IDArray(taskIDs).value(), listID, limit};
    std::vector<TaskRecord> first
        = RowCoding::queryAll<TaskRecord>(h, StoreStatements::firstOpenOfListByID(), arguments);
    // Taken before the keep removes any: fewer rows than the limit mean there are no more to read.
    // For 50 rows the limit is 82, so 60 read are all there are.
    const bool all = std::ssize(first) < limit;
    kept(first);
    // If 82 were read and the keep left 27 of the 50 wanted, later ids may still fill the gap, so
    // all are read, then filtered and sorted here before the cut.
    if (std::ssize(first) < rows && !all) {
        first = ofIDs(listID, taskIDs, h);
        kept(first);
        std::sort(first.begin(), first.end(), inStoreOrder);
    }
    if (std::ssize(first) > rows)
        first.resize(static_cast<std::size_t>(rows));
    return first;
}

std::optional<std::vector<TaskRecord>> sorted(
    std::vector<TaskRecord> open, const std::optional<ListSort>& sort, std::int64_t rows, sql::Handle& h)
{
    // Where the sort yields an ApartSort its answer is passed on as it is, none included;
    // otherwise the store's order applies.
    if (const std::optional<ApartSort> apart = ApartSort::of(sort, h))
        return apart->first(std::move(open), rows);
    std::sort(open.begin(), open.end(), inStoreOrder);
    if (static_cast<std::int64_t>(open.size()) > rows)
        open.resize(static_cast<std::size_t>(rows));
    return open;
}

} // namespace tf::FewKept
