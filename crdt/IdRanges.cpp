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

bool IdRanges::assign(std::vector<std::pair<OpId, std::uint64_t>> ranges)
{
    std::vector<std::pair<std::uint64_t, std::uint64_t>> placed;
    placed.reserve(ranges.size());
    for (const auto& [first, count] : ranges) {
        placed.emplace_back(place(first), place(first) + count);
    }
    std::sort(placed.begin(), placed.end());
    for (std::size_t i = 0; i < placed.size(); ++i) {
        if (i > 0 && placed[i].first < placed[i - 1].second) {
            ranges_.clear();
            return false;
        }
        if (!ranges_.empty() && std::prev(ranges_.end())->second == placed[i].first) {
            std::prev(ranges_.end())->second = placed[i].second;
        } else {
            ranges_.emplace_hint(ranges_.end(), placed[i]);
        }
    }
    return true;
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
