#pragma once

#include "app/sidebar/SidebarNode.h"
#include "core/model/values/SmartList.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace tf {
class Store;
}

namespace tf::app {

// Builds the sidebar's whole tree from the store, top to bottom: the Inbox,
// the smart lists shown, the running search, the "Lists" header, pending
// invitations, then lists and folders in the user's order. Every read that
// fails counts as empty, so a broken store shows a short tree, never an
// error.
namespace SidebarTree {

struct Inputs {
    // The window's place; a search adds its row.
    std::optional<Selection> selection;
    // Today's day key, for the smart lists' counts.
    QString today;
    // How many results the running search has; asked only for a search.
    std::function<std::int64_t()> searchCount;
};

// Open to-dos by list, and each smart list's count (none when the count
// failed).
struct TaskCounts {
    std::map<QString, std::int64_t> open;
    std::map<SmartList, std::int64_t> smart;
    bool operator==(const TaskCounts&) const = default;
};

std::vector<SidebarNode> build(const Store& store, const Inputs& inputs);
// The same with the to-dos counted already.
std::vector<SidebarNode> build(const Store& store, const Inputs& inputs, const TaskCounts& counts);
// The tree `build` gives for another selection over the same store: only
// the search row depends on the selection, so a move between places reads
// nothing.
std::vector<SidebarNode> withSearch(std::vector<SidebarNode> nodes, const Inputs& inputs);
// The keys of the rows that differ between two trees holding the same rows
// in the same places (a count, a title), depth first; none when a row came,
// went or moved, which redraws the whole outline.
std::optional<QStringList> changedRows(const std::vector<SidebarNode>& before, const std::vector<SidebarNode>& after);
// The keys of the rows of both trees whose own fields differ, wherever they
// stand; rows that came or went are not among them.
QStringList changedKeptRows(const std::vector<SidebarNode>& before, const std::vector<SidebarNode>& after);

} // namespace SidebarTree

} // namespace tf::app
