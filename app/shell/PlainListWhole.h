#pragma once

#include "app/shell/SelectionContents.h"
#include "core/model/records/RecordTypes.h"
#include "core/present/ItemFilter.h"
#include "core/present/ItemTally.h"

#include <QString>

#include <optional>

namespace tf::sql {
class Handle;
}

namespace tf::app {

// A long plain list as read whole on a worker: its to-dos as the pane shows
// them under the filter in force, and the filter bar's counts of them all.
// Never changed once made: it is shared, never copied, until a pane takes
// its own copy.
struct PlainListWhole {
    SelectionContents::Shown shown;
    // None when the read failed: the list shows as one that cannot be read.
    std::optional<ItemTally> tally;

    // Reads the list through the handle (a read apart's), in its order
    // under the preference and filtered as a selection's contents are.
    // Throws what the reads throw.
    static PlainListWhole read(sql::Handle& h, const QString& listID,
        const std::optional<ListPreferenceRecord>& preference, const ItemFilter& filter);
};

} // namespace tf::app
