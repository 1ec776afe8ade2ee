#pragma once

#include "core/themes/CommandSearch.h"

#include <QString>

#include <vector>

namespace tf {
class Store;
}

namespace tf::themes {

// The command bar's full-text hits for a typed text: at most nine, best
// first, each in one of the user's lists, named "Inbox" for the inbox. One
// synchronous read per list and search; never fails: a failed read gives
// fewer hits or none.
std::vector<CommandSearch::Hit> commandHits(const Store& store, const QString& text);

} // namespace tf::themes
