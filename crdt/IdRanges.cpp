#include "crdt/IdRanges.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tf::crdt {

namespace {

// Sorts ranges by their start a byte at a time from the lowest, over only the bytes in which
// the starts differ: a page's ids share their actor and the high bytes of their counters, so
// the runs of a loaded text sort in two or three passes.
void sortByStart(std::vector<std::pair<std::uint64_t, std::uint64_t>>& ranges)
{
    if (ranges.size() < 256) {
        std::sort(ranges.begin(), ranges.end());
        return;
    }
    std::uint64_t differ = 0;
    for (const auto& range : ranges) {
        differ |= range.first ^ ranges.front().first;
    }
    std::vector<std::pair<std::uint64_t, std::uint64_t>> sorted(ranges.size());
    for (unsigned shift = 0; shift < 64 && (differ >> shift) != 0; shift += 8) {
        if (((differ >> shift) & 0xFF) == 0) {
            continue;
        }
        std::array<std::size_t, 256> at{};
        for (const auto& range : ranges) {
            ++at[(range.first >> shift) & 0xFF];
        }
        std::size_t sum = 0;
        for (auto& a : at) {
            sum += std::exchange(a, sum);
        }
        for (const auto& range : ranges) {
            sorted[at[(range.first >> shift) & 0xFF]++] = range;
        }
        ranges.swap(sorted);
    }
}

} // namespace

void IdRanges::thaw() const
{
    for (const auto& range : loaded_) {
        ranges_.emplace_hint(ranges_.end(), range);
    }
    loaded_ = {};
}

void IdRanges::add(OpId first, std::uint64_t count)
{
    if (count == 0) {
        return;
    }
    thaw();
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
    if (!std::is_sorted(placed.begin(), placed.end())) {
        sortByStart(placed);
    }
    ranges_.clear();
    loaded_.clear();
    for (std::size_t i = 0; i < placed.size(); ++i) {
        if (i > 0 && placed[i].first < placed[i - 1].second) {
            loaded_.clear();
            return false;
        }
        if (!loaded_.empty() && loaded_.back().second == placed[i].first) {
            loaded_.back().second = placed[i].second;
        } else {
            loaded_.push_back(placed[i]);
        }
    }
    return true;
}

std::uint64_t IdRanges::extent(OpId id) const
{
    const std::uint64_t at = place(id);
    const auto from = [at](auto begin, auto after) -> std::uint64_t {
        if (after == begin) {
            return 0;
        }
        --after;
        return after->second > at ? after->second - at : 0;
    };
    if (!loaded_.empty()) {
        return from(loaded_.begin(), std::upper_bound(loaded_.begin(), loaded_.end(), at, [](std::uint64_t v, const auto& range) {
                        return v < range.first;
                    }));
    }
    return from(ranges_.begin(), ranges_.upper_bound(at));
}

} // namespace tf::crdt
