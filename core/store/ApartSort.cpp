/*
 * Puts a list's to-dos, read apart from it, in the list's sort and cuts them to the rows wanted.
 * `of` makes a sorter only where the list is not in its own order. `places_` is set for the manual
 * sort alone and shared by copies; where it is null, RecordOrder sorts instead.
 */
#include "core/store/ApartSort.h"

#include "core/model/records/ListPreferenceRecord.h"
#include "core/model/rules/RecordOrder.h"
#include "core/store/IDArray.h"
#include "core/store/OwnOrder.h"
#include "core/store/RowCoding.h"
#include "core/store/StoreStatements.h"

#include <utility>

namespace tf {

ApartSort::ApartSort(ListSort sort, std::shared_ptr<ManualOrderPlaces> places)
    : sort_(std::move(sort)), places_(std::move(places))
{
}

std::optional<ApartSort> ApartSort::of(const std::optional<ListSort>& sort, sql::Handle& h)
{
    // `sort` is dereferenced below, so a missing sort has to count as the list's own order.
    if (inOwnOrder(sort))
        return std::nullopt;
    std::shared_ptr<ManualOrderPlaces> places;
    if (sort->sort == QStringLiteral("manual"))
        places = std::make_shared<ManualOrderPlaces>(sort->preferenceID, h);
    return ApartSort(*sort, std::move(places));
}

bool ApartSort::placesByID() const
{
    return places_ || sort_.sort == QStringLiteral("recent");
}

std::optional<std::vector<TaskRecord>> ApartSort::first(std::vector<TaskRecord> open, std::int64_t rows) const
{
    if (places_)
        return places_->first(std::move(open), static_cast<std::size_t>(rows));
    ListPreferenceRecord preference;
    preference.sort = sort_.sort;
    std::vector<TaskRecord> sorted = RecordOrder::sortedTasks(std::move(open), preference);
    if (static_cast<std::int64_t>(sorted.size()) > rows)
        sorted.resize(static_cast<std::size_t>(rows));
    return sorted;
}

std::optional<std::vector<TaskRecord>> ApartSort::firstByID(const QString& listID, const QStringList& ids,
    std::int64_t rows, const HeadKeep& filter, std::int64_t readUpTo, sql::Handle& h) const
{
    std::vector<TaskRecord> standIns(static_cast<std::size_t>(ids.size()));
    for (std::size_t i = 0; i < standIns.size(); ++i)
        standIns[i].id = ids[static_cast<qsizetype>(i)];
    std::vector<TaskRecord> out;
    std::size_t read = 0;
    // A few more than the rows at first, as the filter may turn some down;
    // each step then places four times as many, reading only the new ones.
    for (std::int64_t placing = std::min(rows + 32, readUpTo);; placing = std::min(4 * placing, readUpTo)) {
        const std::optional<std::vector<TaskRecord>> placed = first(standIns, placing);
        if (!placed)
            return std::nullopt;
        IDArray next;
        // Skipping what was read relies on a longer placing beginning with the same ids as the
        // shorter one before it: after 42, a step to 168 reads only the 126 new ones.
        for (std::size_t k = read; k < placed->size(); ++k)
            next.add((*placed)[k].id);
        read = placed->size();
        const sql::Arguments arguments{next.value(), listID};
        for (TaskRecord& task :
            RowCoding::queryAllInPlaces<TaskRecord>(h, StoreStatements::openOfListByID(), arguments)) {
            if (!filter || filter(task))
                out.push_back(std::move(task));
        }
        // Tested before the bound below, so that an answer completed exactly at `readUpTo` is
        // still given. Once every id is placed, fewer rows than wanted are the full answer.
        if (std::ssize(out) >= rows || placed->size() == standIns.size())
            break;
        if (placing == readUpTo)
            return std::nullopt;
    }
    if (std::ssize(out) > rows)
        out.resize(static_cast<std::size_t>(rows));
    return out;
}

} // namespace tf
