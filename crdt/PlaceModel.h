#pragma once

#include "crdt/Op.h"
#include "crdt/RangeDecoder.h"
#include "crdt/RangeEncoder.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tf::crdt {

// Where the text inserts and deletes of a saved history go (the codes their element ids are
// written as: a small one for the element just touched or the one the state shows before),
// range coded under a model of the two before. Typing is a chain of inserts after the
// cursor, a slip a run of deletes back from it, and an insert whose characters the state
// still shows nearly always follows the element shown before it: each costs a fraction of a
// bit. A large code (a jump elsewhere) is written as its number of bits and then its bits.
class PlaceModel {
public:
    PlaceModel();

    // kind is InsertText or DeleteElems; shown whether the state shows the insert's first
    // element (false for a delete), which both sides know before the code.
    void write(RangeEncoder& out, OpKind kind, bool shown, std::uint64_t code);
    std::uint64_t read(RangeDecoder& in, OpKind kind, bool shown);

private:
    using Probability = RangeEncoder::Probability;
    static constexpr unsigned kSmall = 15; // codes below are one symbol; this one escapes

    std::size_t context(OpKind kind, bool shown) const;
    void remember(OpKind kind, std::uint64_t symbol);

    std::vector<Probability> symbols_;                // context, then the node of a 4-bit tree
    std::array<Probability, 2 * 64> widths_;          // kind, then the node of a 6-bit tree
    std::array<Probability, 2 * 64 * 8> highBits_;   // kind, width, node of a 3-bit tree
    std::uint32_t last_ = 0, beforeLast_ = 0;
};

} // namespace tf::crdt
