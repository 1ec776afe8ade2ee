#include "crdt/RangeDecoder.h"

#include "crdt/DocumentError.h"

namespace tf::crdt {

// The first byte the encoder writes is always 0; the stream starts once a bit is asked for,
// so that nothing coded is no bytes.
void RangeDecoder::start()
{
    if (in_.byte() != 0) {
        throw DocumentError("invalid range coded data");
    }
    for (int i = 0; i < 4; ++i) {
        code_ = (code_ << 8) | in_.byte();
    }
    started_ = true;
}

unsigned RangeDecoder::bit(Probability& p)
{
    if (!started_) {
        start();
    }
    const std::uint32_t zero = RangeEncoder::bound(range_, p);
    const unsigned bit = code_ < zero ? 0 : 1;
    if (bit == 0) {
        range_ = zero;
    } else {
        code_ -= zero;
        range_ -= zero;
    }
    RangeEncoder::learn(p, bit);
    while (range_ < RangeEncoder::kTop) {
        range_ <<= 8;
        code_ = (code_ << 8) | in_.byte();
    }
    return bit;
}

std::uint64_t RangeDecoder::direct(unsigned bits)
{
    if (!started_) {
        start();
    }
    std::uint64_t value = 0;
    while (bits-- > 0) {
        range_ >>= 1;
        const unsigned bit = code_ >= range_ ? 1 : 0;
        code_ -= bit != 0 ? range_ : 0;
        value = (value << 1) | bit;
        while (range_ < RangeEncoder::kTop) {
            range_ <<= 8;
            code_ = (code_ << 8) | in_.byte();
        }
    }
    return value;
}

} // namespace tf::crdt
