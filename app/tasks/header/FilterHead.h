#pragma once

#include "core/model/records/TaskRecord.h"
#include "core/present/ItemFilter.h"

#include <optional>
#include <set>

namespace tf::app {

// What a long list's head shows through the filter bar's choice, told by the
// kinds of the list's open to-dos alone (Store::openKinds) before the bar is
// counted: the to-dos of one kind, or all of them where the bar falls back to
// showing every item.
struct FilterHead {
    // None: every to-do.
    std::optional<TaskRecord::Kind> kind;

    // None where the bar's choice hangs on the titles' tags or the files'
    // types, which the kinds do not tell.
    static std::optional<FilterHead> of(const ItemFilter& chosen, const std::set<TaskRecord::Kind>& openKinds);
};

} // namespace tf::app
