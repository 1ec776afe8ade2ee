#pragma once

#include "crdt/ChangeHash.h"
#include "crdt/Op.h"

#include <cstdint>
#include <vector>

namespace tf::crdt {

// One committed change. Its ops take the counters from startOp on; startOp is always one
// more than the highest counter among its dependencies, so it is never stored. The ops are
// kept only in the change's canonical encoding (a few bytes each rather than an Op each)
// and read back from there when a save needs them.
struct Change {
    ChangeHash hash{};
    std::uint32_t actor = 0;
    std::uint64_t seq = 0;
    std::uint64_t startOp = 1;
    std::uint64_t width = 0;         // op ids its ops take
    std::vector<std::uint32_t> deps; // indices into the document's change list
    std::vector<std::uint8_t> encoded; // canonical encoding; hash is its SHA-256

    static std::uint64_t widthOf(const std::vector<Op>& ops)
    {
        std::uint64_t w = 0;
        for (const auto& op : ops) {
            w += op.width();
        }
        return w;
    }
};

} // namespace tf::crdt
