#include "crdt/RangeDecoder.h"

#include "crdt/DocumentError.h"

namespace tf::crdt {

namespace {

constexpr unsigned kBits = 12;
constexpr unsigned kMove = 4;
constexpr std::uint32_t kTop = 1u << 24;

} // namespace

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
    const std::uint32_t bound = (range_ >> kBits) * p;
    unsigned bit = 0;
    if (code_ < bound) {
        range_ = bound;
        p = static_cast<Probability>(p + (((1u << kBits) - p) >> kMove));
    } else {
        code_ -= bound;
        range_ -= bound;
        p = static_cast<Probability>(p - (p >> kMove));
        bit = 1;
    }
    while (range_ < kTop) {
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
        while (range_ < kTop) {
            range_ <<= 8;
            code_ = (code_ << 8) | in_.byte();
        }
    }
    return value;
}

} // namespace tf::crdt
