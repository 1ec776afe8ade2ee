#pragma once

#include "core/model/records/TaskRecord.h"
#include "core/store/ListSort.h"
#include "core/store/ManualOrderPlaces.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tf {

namespace sql {
class Handle;
}

// A long list's sections read apart from the list, each put in the list's
// sort: newest first, by title, or by hand, where the order's places are
// read once for all the sections, as far as they ask.
class ApartSort {
public:
    // None in the list's own order, which the sections' reads give.
    static std::optional<ApartSort> of(const std::optional<ListSort>& sort, sql::Handle& h);

    const ListSort& sort() const { return sort_; }
    // Whether the sort places to-dos by their ids alone: newest first and by
    // hand do, by title does not.
    bool placesByID() const;
    // The first `rows` of `open` (to-dos of the list, each once) in the
    // sort; none by hand where a frame would not hold the order's read
    // (ManualOrderPlaces).
    std::optional<std::vector<TaskRecord>> first(std::vector<TaskRecord> open, std::int64_t rows) const;

private:
    ApartSort(ListSort sort, std::shared_ptr<ManualOrderPlaces> places);

    ListSort sort_;
    std::shared_ptr<ManualOrderPlaces> places_;
};

} // namespace tf
