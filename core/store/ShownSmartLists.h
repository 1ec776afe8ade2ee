#pragma once

#include "core/model/values/SmartList.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace tf {

class Store;

// The smart lists the sidebar shows, in their order, from a count of each:
// "show" always, "auto" while its count is above zero.
std::vector<std::pair<SmartList, std::int64_t>> shownSmartLists(
    const Store& store, const std::map<SmartList, std::int64_t>& counts);

} // namespace tf
