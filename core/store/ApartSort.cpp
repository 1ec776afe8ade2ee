#include "core/store/ApartSort.h"

#include "core/model/records/ListPreferenceRecord.h"
#include "core/model/rules/RecordOrder.h"
#include "core/store/OwnOrder.h"

#include <utility>

namespace tf {

ApartSort::ApartSort(ListSort sort, std::shared_ptr<ManualOrderPlaces> places)
    : sort_(std::move(sort)), places_(std::move(places))
{
}

std::optional<ApartSort> ApartSort::of(const std::optional<ListSort>& sort, sql::Handle& h)
{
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

} // namespace tf
