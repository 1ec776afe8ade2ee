#pragma once

#include "core/model/records/TaskRecord.h"
#include "core/present/ItemFilter.h"
#include "core/store/HeadKeep.h"

#include <QString>

#include <optional>
#include <set>

namespace tf::app {

// What a long list's head shows through the filter bar's choice, told by the
// kinds of the list's open to-dos alone (Store::openKinds) before the bar is
// counted: the to-dos of one kind, or all of them where the bar falls back to
// showing every item; or those holding a tag, which the bar shows once one
// open to-do holds it, as a head of them does.
struct FilterHead {
    // None: every to-do.
    std::optional<TaskRecord::Kind> kind;
    // Lower-cased, as the bar's tags are.
    std::optional<QString> tag;

    // None where the bar's choice hangs on the files' types, which the kinds
    // do not tell.
    static std::optional<FilterHead> of(const ItemFilter& chosen, const std::set<TaskRecord::Kind>& openKinds);

    // The to-dos holding the tag, as the bar keeps them; empty without one.
    HeadKeep keep() const;
};

} // namespace tf::app
