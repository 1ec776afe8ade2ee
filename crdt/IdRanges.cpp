#include "crdt/IdRanges.h"

#include <algorithm>

namespace tf::crdt {

void IdRanges::add(OpId first, std::uint64_t count)
{
    if (count == 0) {
        return;
    }
    const std::uint64_t start = place(first);
    std::uint64_t end = start + count;
    auto it = ranges_.upper_bound(start);
    // A range that ends where this one starts grows in place: typing adds one id at a time.
    const bool extends = it != ranges_.begin() && std::prev(it)->second >= start;
    if (extends) {
        end = std::max(end, std::prev(it)->second);
    }
    // Swallow every later range that overlaps or touches [start, end).
    while (it != ranges_.end() && it->first <= end) {
        end = std::max(end, it->second);
        it = ranges_.erase(it);
    }
    if (extends) {
        std::prev(it)->second = end;
    } else {
        ranges_.emplace_hint(it, start, end);
    }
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
