#pragma once

#include "crdt/ChangeHash.h"
#include "crdt/Op.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tf::crdt {

// What a change is besides its ops. Its ops take the counters from startOp on; startOp is
// always one more than the highest counter among its dependencies, so it is never stored.
struct Change {
    ChangeHash hash{};
    std::uint32_t actor = 0;
    std::uint64_t seq = 0;
    std::uint64_t startOp = 1;
    std::uint64_t width = 0;         // op ids its ops take
    std::vector<std::uint32_t> deps; // indices into the document's change list

    static std::uint64_t widthOf(std::span<const Op> ops)
    {
        std::uint64_t w = 0;
        for (const auto& op : ops) {
            w += op.width();
        }
        return w;
    }
};

} // namespace tf::crdt
