#pragma once

#include "crdt/ByteReader.h"
#include "crdt/RangeEncoder.h"

#include <cstdint>

namespace tf::crdt {

// Reads what RangeEncoder wrote, under the same probabilities moved the same way. It reads
// exactly the bytes the encoder wrote for the same bits, so a stream that runs out throws
// (ByteReader) and one with bytes left over shows at its reader's end. Any bytes decode to
// some bits: what they mean is checked by the caller.
class RangeDecoder {
public:
    using Probability = RangeEncoder::Probability;

    explicit RangeDecoder(ByteReader& in) : in_(in) {}

    unsigned bit(Probability& p);
    std::uint64_t direct(unsigned bits);

private:
    void start();

    ByteReader& in_;
    std::uint32_t range_ = 0xFFFFFFFFu;
    std::uint32_t code_ = 0;
    bool started_ = false;
};

} // namespace tf::crdt
