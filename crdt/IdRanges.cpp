#include "crdt/IdRanges.h"

#include <algorithm>

namespace tf::crdt {

void IdRanges::add(OpId first, std::uint64_t count)
{
    if (count == 0) {
        return;
    }
    std::uint64_t start = place(first);
    std::uint64_t end = start + count;
    auto it = ranges_.upper_bound(start);
    if (it != ranges_.begin() && std::prev(it)->second >= start) {
        --it;
        start = it->first;
    }
    // Swallow every range that overlaps or touches [start, end).
    while (it != ranges_.end() && it->first <= end) {
        end = std::max(end, it->second);
        it = ranges_.erase(it);
    }
    ranges_.emplace_hint(it, start, end);
}

std::uint64_t IdRanges::extent(OpId id) const
{
    const std::uint64_t at = place(id);
    auto it = ranges_.upper_bound(at);
    if (it == ranges_.begin()) {
        return 0;
    }
    --it;
    return it->second > at ? it->second - at : 0;
}

} // namespace tf::crdt
