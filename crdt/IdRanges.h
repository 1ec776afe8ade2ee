#pragma once

#include "crdt/OpId.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace tf::crdt {

// A set of op ids kept as disjoint ranges of consecutive counters of one actor; ranges that
// touch are merged, so a run typed or deleted in one go stays one entry however it was cut
// up elsewhere.
class IdRanges {
public:
    void add(OpId first, std::uint64_t count);
    // Makes an empty set hold the given ranges, in any order; false (and the set left empty)
    // when two of them overlap.
    bool assign(std::vector<std::pair<OpId, std::uint64_t>> ranges);
    // Whether first .. first + count - 1 are all in the set.
    bool covers(OpId first, std::uint64_t count) const { return count > 0 && extent(first) >= count; }
    // How many consecutive ids from id on are in the set: 0 when id is not.
    std::uint64_t extent(OpId id) const;

    // Calls f(first, count) for each stretch of first .. first + count - 1 not in the set.
    template <typename F>
    void forEachGap(OpId first, std::uint64_t count, F&& f) const
    {
        thaw();
        std::uint64_t at = place(first);
        const std::uint64_t end = at + count;
        auto it = ranges_.upper_bound(at);
        if (it != ranges_.begin() && std::prev(it)->second > at) {
            at = std::prev(it)->second;
        }
        while (at < end) {
            const std::uint64_t gapEnd = it == ranges_.end() ? end : std::min(end, it->first);
            if (gapEnd > at) {
                f(OpId{first.counter + (at - place(first)), first.actor}, gapEnd - at);
            }
            if (it == ranges_.end()) {
                break;
            }
            at = std::max(at, it->second);
            ++it;
        }
    }

private:
    // Actor first, then counter: the ids of one actor are neighbours.
    static std::uint64_t place(OpId id) { return std::uint64_t{id.actor} << 43 | id.counter; }

    // A set filled by assign keeps its ranges in a sorted list, searched as it is, until the
    // first change makes them a tree: a loaded page that is only read builds none.
    void thaw() const;

    mutable std::map<std::uint64_t, std::uint64_t> ranges_; // start -> end (exclusive)
    mutable std::vector<std::pair<std::uint64_t, std::uint64_t>> loaded_;
};

} // namespace tf::crdt
