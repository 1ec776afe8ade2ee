#pragma once

#include "core/model/records/TaskRecord.h"
#include "core/store/HeadKeep.h"
#include "core/store/ListSort.h"
#include "core/store/ManualOrderPlaces.h"

#include <QString>
#include <QStringList>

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
    // The first `rows` of the list's open to-dos of `ids` (each once) that
    // `filter` keeps, in a sort that places them by their ids alone: put in
    // it by their ids, then read only as far as the rows ask; fewer where
    // those are all. None where that reads more than `readUpTo`, or by hand
    // where a frame would not hold the order's read.
    std::optional<std::vector<TaskRecord>> firstByID(const QString& listID, const QStringList& ids, std::int64_t rows,
        const HeadKeep& filter, std::int64_t readUpTo, sql::Handle& h) const;

private:
    ApartSort(ListSort sort, std::shared_ptr<ManualOrderPlaces> places);

    ListSort sort_;
    std::shared_ptr<ManualOrderPlaces> places_;
};

} // namespace tf
