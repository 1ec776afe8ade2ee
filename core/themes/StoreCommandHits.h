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
// read apart (Store::readApart), so that a worker may run it while the
// window reads and writes; never fails: a failed read gives no hits.
std::vector<CommandSearch::Hit> commandHits(const Store& store, const QString& text);

} // namespace tf::themes
