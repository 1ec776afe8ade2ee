#pragma once

#include <cstdint>
#include <vector>

namespace tf::crdt {

// A binary range coder of bits under adaptive probabilities (bytes go out one at a time,
// held back while a carry may still reach them): where a model predicts a history's fields
// well, each costs a fraction of a bit, which no byte-oriented compressor reaches on short
// codes side by side. RangeDecoder reads it back.
class RangeEncoder {
public:
    // A probability, in 1/4096ths, that the next bit under it is 0; it moves towards each bit
    // coded under it.
    using Probability = std::uint16_t;
    static constexpr unsigned kProbabilityBits = 12;
    static constexpr Probability kEven = 1u << (kProbabilityBits - 1);
    // Below this the range is widened by a byte.
    static constexpr std::uint32_t kTop = 1u << 24;

    // The share of the range that a 0 under p takes.
    static std::uint32_t bound(std::uint32_t range, Probability p) { return (range >> kProbabilityBits) * p; }
    // p after a bit under it: a sixteenth of the way towards that bit, so that it never
    // reaches certainty.
    static void learn(Probability& p, unsigned bit)
    {
        p = static_cast<Probability>(bit == 0 ? p + (((1u << kProbabilityBits) - p) >> 4) : p - (p >> 4));
    }

    void bit(Probability& p, unsigned bit);
    // Bits of value, highest first, at even odds.
    void direct(std::uint64_t value, unsigned bits);
    // What was coded, nothing when nothing was; the encoder is spent.
    std::vector<std::uint8_t> finish();

private:
    void shiftLow();

    std::uint64_t low_ = 0;
    std::uint32_t range_ = 0xFFFFFFFFu;
    std::uint8_t cache_ = 0;
    std::uint64_t pending_ = 1;
    bool used_ = false;
    std::vector<std::uint8_t> out_;
};

} // namespace tf::crdt
