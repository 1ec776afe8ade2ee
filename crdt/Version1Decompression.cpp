#include "crdt/Version1Decompression.h"

#include "crdt/ByteReader.h"
#include "crdt/DocumentError.h"

#include <array>

// Stream: original size (varint), code lengths of the literal/length alphabet and of the
// distance alphabet (4 bits each), then the Huffman-coded tokens up to the end symbol.
// Lengths and distances are coded as a bucket symbol plus extra bits.

namespace tf::crdt::Version1Decompression {

namespace {

constexpr std::size_t kMinMatch = 4;
constexpr std::size_t kMaxMatch = 258;
constexpr std::size_t kWindow = 1 << 16;
constexpr int kMaxBits = 15;
constexpr int kFastBits = 10;
constexpr unsigned kEnd = 256;
constexpr unsigned kLengthSymbols = 18; // buckets of match length - 4 (0 .. 254)
constexpr unsigned kLitLenSymbols = 257 + kLengthSymbols;
constexpr unsigned kDistSymbols = 34; // buckets of distance - 1 (0 .. 65535)

// Reads bits first to last, least significant first within a byte, through a 64-bit
// window so that a code can be looked up by peeking at the next bits.
class BitReader {
public:
    BitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // The next n (at most 32) bits, zeros past the end.
    std::uint32_t peek(int n)
    {
        refill();
        return static_cast<std::uint32_t>(window_ & ((std::uint64_t{1} << n) - 1));
    }
    void skip(int n)
    {
        refill();
        if (n > held_) {
            throw DocumentError("truncated compressed data");
        }
        window_ >>= n;
        held_ -= n;
    }
    std::uint32_t bit() { return bits(1); }
    std::uint32_t bits(int n)
    {
        const std::uint32_t v = peek(n);
        skip(n);
        return v;
    }

private:
    void refill()
    {
        while (held_ <= 56 && pos_ < bytes_.size()) {
            window_ |= std::uint64_t{bytes_[pos_++]} << held_;
            held_ += 8;
        }
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    std::uint64_t window_ = 0;
    int held_ = 0;
};

// Canonical codes for given lengths.
struct Code {
    std::vector<int> lengths;
    std::vector<std::uint32_t> codes;
    std::array<std::uint32_t, kMaxBits + 1> count{};
    std::array<std::uint32_t, kMaxBits + 1> first{};
    std::array<std::uint32_t, kMaxBits + 1> offset{};
    std::vector<unsigned> sorted;
    // By the next kFastBits bits: the symbol and (from bit 16) its code length; 0 where the
    // code is longer.
    std::vector<std::uint32_t> fast;

    explicit Code(std::vector<int> lens) : lengths(std::move(lens)), codes(lengths.size(), 0)
    {
        for (int l : lengths) {
            if (l > 0) {
                ++count[static_cast<std::size_t>(l)];
            }
        }
        // Over-subscribed lengths would make two symbols share a code.
        std::int64_t room = 1;
        for (int l = 1; l <= kMaxBits; ++l) {
            room = room * 2 - count[static_cast<std::size_t>(l)];
            if (room < 0) {
                throw DocumentError("invalid code lengths");
            }
        }
        std::uint32_t code = 0, index = 0;
        for (int l = 1; l <= kMaxBits; ++l) {
            code = (code + (l > 1 ? count[static_cast<std::size_t>(l - 1)] : 0)) << (l > 1 ? 1 : 0);
            first[static_cast<std::size_t>(l)] = code;
            offset[static_cast<std::size_t>(l)] = index;
            index += count[static_cast<std::size_t>(l)];
        }
        sorted.resize(index);
        auto next = first;
        auto slot = offset;
        for (unsigned s = 0; s < lengths.size(); ++s) {
            const int l = lengths[s];
            if (l > 0) {
                codes[s] = next[static_cast<std::size_t>(l)]++;
                sorted[slot[static_cast<std::size_t>(l)]++] = s;
            }
        }
        fillFast();
    }

    void fillFast()
    {
        fast.assign(std::size_t{1} << kFastBits, 0);
        for (unsigned s = 0; s < lengths.size(); ++s) {
            const int l = lengths[s];
            if (l == 0 || l > kFastBits) {
                continue;
            }
            // Codes are written first bit first: reversed, they are what peek() shows.
            std::uint32_t reversed = 0;
            for (int i = 0; i < l; ++i) {
                reversed |= ((codes[s] >> i) & 1) << (l - 1 - i);
            }
            for (std::uint32_t rest = 0; rest < (1u << (kFastBits - l)); ++rest) {
                fast[reversed | rest << l] = static_cast<std::uint32_t>(l) << 16 | s;
            }
        }
    }

    // Codes of up to kFastBits bits are found by one look at the next bits; longer ones
    // bit by bit.
    unsigned decode(BitReader& in) const
    {
        const std::uint32_t entry = fast[in.peek(kFastBits)];
        if (entry != 0) {
            in.skip(static_cast<int>(entry >> 16));
            return entry & 0xFFFF;
        }
        std::uint32_t code = 0;
        for (int l = 1; l <= kMaxBits; ++l) {
            code = (code << 1) | in.bit();
            const std::uint32_t k = code - first[static_cast<std::size_t>(l)];
            if (code >= first[static_cast<std::size_t>(l)] && k < count[static_cast<std::size_t>(l)]) {
                return sorted[offset[static_cast<std::size_t>(l)] + k];
            }
        }
        throw DocumentError("invalid compressed code");
    }
};

} // namespace

std::vector<std::uint8_t> decompress(std::span<const std::uint8_t> bytes, std::size_t maxSize)
{
    ByteReader header(bytes);
    const std::uint64_t size = header.varint();
    // A match symbol takes at least a bit and gives at most kMaxMatch bytes.
    if (size > maxSize || size / (kMaxMatch * 8) > bytes.size()) {
        throw DocumentError("compressed data too large");
    }
    BitReader in(bytes.subspan(bytes.size() - header.remaining()));
    std::vector<int> litLengths(kLitLenSymbols), distLengths(kDistSymbols);
    for (auto& l : litLengths) {
        l = static_cast<int>(in.bits(4));
    }
    for (auto& l : distLengths) {
        l = static_cast<int>(in.bits(4));
    }
    const Code lit(std::move(litLengths));
    const Code dist(std::move(distLengths));
    const auto valueOf = [&](unsigned symbol) -> std::uint32_t {
        if (symbol < 8) {
            return symbol;
        }
        const unsigned k = symbol - 8;
        const int extraBits = static_cast<int>(k / 2) + 2;
        return ((2u | (k & 1)) << extraBits) + in.bits(extraBits);
    };
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(size));
    for (;;) {
        const unsigned symbol = lit.decode(in);
        if (symbol < 256) {
            if (out.size() >= size) {
                throw DocumentError("compressed data longer than stated");
            }
            out.push_back(static_cast<std::uint8_t>(symbol));
            continue;
        }
        if (symbol == kEnd) {
            break;
        }
        const std::size_t len = valueOf(symbol - 257) + kMinMatch;
        const unsigned dsym = dist.decode(in);
        const std::size_t distance = std::size_t{valueOf(dsym)} + 1;
        if (len > kMaxMatch || distance > out.size() || distance > kWindow || len > size - out.size()) {
            throw DocumentError("invalid compressed match");
        }
        const std::size_t from = out.size() - distance;
        for (std::size_t k = 0; k < len; ++k) {
            out.push_back(out[from + k]);
        }
    }
    if (out.size() != size) {
        throw DocumentError("compressed data shorter than stated");
    }
    return out;
}

} // namespace tf::crdt::Version1Decompression
