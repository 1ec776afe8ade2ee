#include "crdt/RangeEncoder.h"

namespace tf::crdt {

void RangeEncoder::bit(Probability& p, unsigned bit)
{
    used_ = true;
    const std::uint32_t zero = bound(range_, p);
    if (bit == 0) {
        range_ = zero;
    } else {
        low_ += zero;
        range_ -= zero;
    }
    learn(p, bit);
    while (range_ < kTop) {
        range_ <<= 8;
        shiftLow();
    }
}

void RangeEncoder::direct(std::uint64_t value, unsigned bits)
{
    used_ = true;
    while (bits-- > 0) {
        range_ >>= 1;
        if (((value >> bits) & 1) != 0) {
            low_ += range_;
        }
        while (range_ < kTop) {
            range_ <<= 8;
            shiftLow();
        }
    }
}

// A byte leaves once no carry can reach it; a run of 0xFF bytes waits with the byte before
// it, since one carry would turn them all.
void RangeEncoder::shiftLow()
{
    if (static_cast<std::uint32_t>(low_) < 0xFF000000u || (low_ >> 32) != 0) {
        const auto carry = static_cast<std::uint8_t>(low_ >> 32);
        std::uint8_t held = cache_;
        do {
            out_.push_back(static_cast<std::uint8_t>(held + carry));
            held = 0xFF;
        } while (--pending_ != 0);
        cache_ = static_cast<std::uint8_t>(static_cast<std::uint32_t>(low_) >> 24);
    }
    ++pending_;
    low_ = (low_ & 0x00FFFFFFu) << 8;
}

std::vector<std::uint8_t> RangeEncoder::finish()
{
    if (!used_) {
        return {};
    }
    for (int i = 0; i < 5; ++i) {
        shiftLow();
    }
    return std::move(out_);
}

} // namespace tf::crdt
