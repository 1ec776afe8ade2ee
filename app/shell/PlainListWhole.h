#pragma once

#include "app/shell/SelectionContents.h"
#include "app/shell/ShownListTasks.h"
#include "core/model/records/RecordTypes.h"
#include "core/present/Grouping.h"
#include "core/present/ItemFilter.h"
#include "core/present/ItemTally.h"
#include "core/present/TaskRowContent.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace tf::sql {
class Handle;
}

namespace tf::app {

// A long plain list as read whole on a worker: its to-dos as the pane shows
// them under the filter in force, and the filter bar's counts of them all.
// Made once and shared, never copied. The pane showing the list takes its
// to-dos and counts as its own and amends them in place as the store
// changes, while the filter in force stays the one they were kept by: a
// whole answers only until the next commit (WholeReads), and amended, they
// are still the list as stored.
struct PlainListWhole {
    // In the order of the preference they are sorted by, read and decoded
    // with them, which whatever the window later orders by hand takes;
    // those the filter `kept` keeps, with their search's index made. None when the
    // read failed: the list shows as one that cannot be read.
    std::shared_ptr<ShownListTasks> tasks;
    // The filter bar's counts, which that pane amends the same way; none
    // when the read failed.
    std::shared_ptr<ItemTally> tally;
    // The bare contents of the rows of the open to-dos, then of the done
    // ones, for the day they were made for, with no tick pending: the
    // window's thread only points its rows at them. A content that would
    // equal one of the whole read before is that one, taken instead of
    // made, so that the rows of to-dos a commit left alone compare equal at
    // once.
    // In sections, those of the open to-dos come first, section after
    // section, each with its section's key.
    using Content = std::shared_ptr<const TaskRowContent>;
    std::optional<std::vector<Content>> contents;
    QString today;
    // The sections of the open to-dos, in order, with the count of rows
    // each holds in `contents`. None ungrouped, or where the grouping could
    // not be read: the window then groups the to-dos itself.
    struct Section {
        QString id;
        QString title;
        std::size_t rows = 0;
    };
    std::optional<std::vector<Section>> sections;
    Grouping grouping = Grouping::ungrouped;
    // By agent status, the moment the sections were grouped for, and the
    // first after it at which an agent's status among them turns.
    QDateTime groupedAt;
    std::optional<QDateTime> turnsAt;
    // The filter in force they were kept by: the one chosen, or where the
    // list's items no longer offer it, the one the bar fell back to.
    ItemFilter kept = ItemFilter::all();
    // Where each to-do's first row is, for the whole read after this one,
    // noted when first asked for: a read that finds the rows before in
    // their places never asks.
    struct Places {
        std::once_flag noted;
        QHash<QString, std::size_t> at;
    };
    std::unique_ptr<Places> places = std::make_unique<Places>();

    // Whether the sections are those the to-dos fall in at `now`: a
    // status turns with the time.
    bool standsAt(const QDateTime& now) const;

    // How many open and done to-dos it shows, and their records, copied:
    // none when the read failed.
    std::size_t openCount() const;
    std::size_t doneCount() const;
    SelectionContents::Shown records() const;
    // The content of a to-do's first row; null when none was made. Safe
    // from any thread.
    const Content* contentOf(const QString& taskID) const;

    // Reads the list and its preference through the handle (a read
    // apart's), in the preference's order, filtered as a selection's
    // contents are and in the grouping's sections, by agent status those
    // of `now`, taking the contents of `before` (the whole read before, or
    // null) that still hold. Throws what the reads throw.
    static PlainListWhole read(sql::Handle& h, const QString& listID, const ItemFilter& filter, const QString& today,
        Grouping grouping, const QDateTime& now, const PlainListWhole* before);
};

} // namespace tf::app
