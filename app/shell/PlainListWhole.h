#pragma once

#include "app/shell/SelectionContents.h"
#include "core/model/records/RecordTypes.h"
#include "core/present/ItemFilter.h"
#include "core/present/ItemTally.h"
#include "core/present/TaskRowContent.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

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
    // The bare contents of the rows of the open to-dos, then of the done
    // ones, for the day they were made for, with no tick pending: the
    // window's thread only points its rows at them.
    std::shared_ptr<const std::vector<TaskRowContent>> contents;
    QString today;
    // The preference the to-dos are sorted by, read and decoded with them:
    // whatever the window later orders by hand takes this order.
    std::optional<ListPreferenceRecord> preference;

    // Reads the list and its preference through the handle (a read
    // apart's), in the preference's order and filtered as a selection's
    // contents are. Throws what the reads throw.
    static PlainListWhole read(sql::Handle& h, const QString& listID, const ItemFilter& filter, const QString& today);
};

} // namespace tf::app
