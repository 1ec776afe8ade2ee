#pragma once

#include "crdt/ChangeHash.h"
#include "crdt/Op.h"

#include <cstdint>
#include <vector>

namespace tf::crdt {

// One committed change. Its ops take the counters from startOp on; startOp is always one
// more than the highest counter among its dependencies, so it is never stored.
struct Change {
    ChangeHash hash{};
    std::uint32_t actor = 0;
    std::uint64_t seq = 0;
    std::uint64_t startOp = 1;
    std::vector<std::uint32_t> deps; // indices into the document's change list
    std::vector<Op> ops;

    std::uint64_t width() const
    {
        std::uint64_t w = 0;
        for (const auto& op : ops) {
            w += op.width();
        }
        return w;
    }
};

} // namespace tf::crdt
