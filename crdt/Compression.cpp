#include "crdt/Compression.h"

#include "crdt/ByteReader.h"
#include "crdt/ByteWriter.h"
#include "crdt/DocumentError.h"

#include <algorithm>
#include <array>
#include <bit>
#include <queue>

// Stream: original size (varint), code lengths of the literal/length alphabet and of the
// distance alphabet (4 bits each), then the Huffman-coded tokens up to the end symbol.
// Lengths and distances are coded as a bucket symbol plus extra bits.

namespace tf::crdt::Compression {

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

struct Bucket {
    unsigned symbol;
    int extraBits;
    std::uint32_t extra;
};

Bucket bucketOf(std::uint32_t v)
{
    if (v < 8) {
        return {v, 0, 0};
    }
    const int nb = std::bit_width(v);
    const unsigned hi = (v >> (nb - 2)) & 1;
    return {8 + static_cast<unsigned>(nb - 4) * 2 + hi, nb - 2, v & ((1u << (nb - 2)) - 1)};
}

class BitWriter {
public:
    void bits(std::uint32_t value, int n)
    {
        for (int i = 0; i < n; ++i) {
            bit((value >> i) & 1);
        }
    }
    void code(std::uint32_t code, int length)
    {
        for (int i = length - 1; i >= 0; --i) {
            bit((code >> i) & 1);
        }
    }
    std::vector<std::uint8_t>& finish() { return out_.buffer(); }
    ByteWriter& bytes() { return out_; }

private:
    void bit(std::uint32_t b)
    {
        if (used_ == 0) {
            out_.byte(0);
        }
        out_.buffer().back() |= static_cast<std::uint8_t>(b << used_);
        used_ = (used_ + 1) & 7;
    }
    ByteWriter out_;
    int used_ = 0;
};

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

// Huffman code lengths of at most kMaxBits; symbols that never occur get none.
std::vector<int> codeLengths(std::vector<std::uint64_t> freq)
{
    const std::size_t n = freq.size();
    for (;;) {
        std::vector<int> lengths(n, 0);
        struct Node {
            std::uint64_t weight;
            int left, right;
        };
        std::vector<Node> nodes;
        using Item = std::pair<std::uint64_t, int>;
        std::priority_queue<Item, std::vector<Item>, std::greater<>> heap;
        for (std::size_t s = 0; s < n; ++s) {
            if (freq[s] > 0) {
                nodes.push_back({freq[s], -1, static_cast<int>(s)});
                heap.emplace(freq[s], static_cast<int>(nodes.size() - 1));
            }
        }
        if (nodes.empty()) {
            return lengths;
        }
        if (nodes.size() == 1) {
            lengths[static_cast<std::size_t>(nodes[0].right)] = 1;
            return lengths;
        }
        while (heap.size() > 1) {
            const auto a = heap.top();
            heap.pop();
            const auto b = heap.top();
            heap.pop();
            nodes.push_back({a.first + b.first, a.second, b.second});
            heap.emplace(a.first + b.first, static_cast<int>(nodes.size() - 1));
        }
        // Depths by walking the tree from the root, without recursion.
        int deepest = 0;
        std::vector<std::pair<int, int>> stack{{heap.top().second, 0}};
        while (!stack.empty()) {
            const auto [i, depth] = stack.back();
            stack.pop_back();
            const Node& node = nodes[static_cast<std::size_t>(i)];
            if (node.left < 0) {
                lengths[static_cast<std::size_t>(node.right)] = depth;
                deepest = std::max(deepest, depth);
            } else {
                stack.emplace_back(node.left, depth + 1);
                stack.emplace_back(node.right, depth + 1);
            }
        }
        if (deepest <= kMaxBits) {
            return lengths;
        }
        for (auto& f : freq) {
            f = f == 0 ? 0 : std::max<std::uint64_t>(1, f / 2);
        }
    }
}

// Canonical codes for given lengths, shared by writer (codes) and reader (decode).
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

struct Token {
    std::uint32_t literalOrLength; // a byte, or match length
    std::uint32_t distance;        // 0 for a literal
};

std::vector<Token> findMatches(std::span<const std::uint8_t> in)
{
    constexpr int kMaxChain = 48;
    // Tables sized to the input, so that small documents stay cheap to save.
    const int hashBits = std::clamp(static_cast<int>(std::bit_width(in.size())), 10, 16);
    const std::size_t window = std::max<std::size_t>(1, std::min(kWindow, in.size()));
    std::vector<std::int64_t> head(std::size_t{1} << hashBits, -1);
    std::vector<std::int64_t> prev(window, -1);
    const auto hash = [&](std::size_t i) {
        std::uint32_t v = in[i] | std::uint32_t{in[i + 1]} << 8 | std::uint32_t{in[i + 2]} << 16 | std::uint32_t{in[i + 3]} << 24;
        return (v * 2654435761u) >> (32 - hashBits);
    };
    const auto insert = [&](std::size_t i) {
        if (i + kMinMatch <= in.size()) {
            const auto h = hash(i);
            prev[i % window] = head[h];
            head[h] = static_cast<std::int64_t>(i);
        }
    };
    std::vector<Token> tokens;
    for (std::size_t i = 0; i < in.size();) {
        std::size_t bestLen = 0, bestDist = 0;
        if (i + kMinMatch <= in.size()) {
            std::int64_t cand = head[hash(i)];
            const std::size_t limit = std::min(kMaxMatch, in.size() - i);
            for (int chain = 0; cand >= 0 && chain < kMaxChain; ++chain) {
                const auto c = static_cast<std::size_t>(cand);
                if (i - c > kWindow - 1) {
                    break;
                }
                std::size_t len = 0;
                while (len < limit && in[c + len] == in[i + len]) {
                    ++len;
                }
                if (len > bestLen) {
                    bestLen = len;
                    bestDist = i - c;
                    if (len == limit) {
                        break;
                    }
                }
                const std::int64_t next = prev[c % window];
                if (next >= cand) {
                    break;
                }
                cand = next;
            }
        }
        if (bestLen >= kMinMatch) {
            tokens.push_back({static_cast<std::uint32_t>(bestLen), static_cast<std::uint32_t>(bestDist)});
            for (std::size_t k = 0; k < bestLen; ++k) {
                insert(i + k);
            }
            i += bestLen;
        } else {
            tokens.push_back({in[i], 0});
            insert(i);
            ++i;
        }
    }
    return tokens;
}

} // namespace

std::vector<std::uint8_t> compress(std::span<const std::uint8_t> bytes)
{
    const auto tokens = findMatches(bytes);
    std::vector<std::uint64_t> litFreq(kLitLenSymbols, 0), distFreq(kDistSymbols, 0);
    for (const auto& t : tokens) {
        if (t.distance == 0) {
            ++litFreq[t.literalOrLength];
        } else {
            ++litFreq[257 + bucketOf(t.literalOrLength - kMinMatch).symbol];
            ++distFreq[bucketOf(t.distance - 1).symbol];
        }
    }
    ++litFreq[kEnd];
    const Code lit(codeLengths(litFreq));
    const Code dist(codeLengths(distFreq));

    BitWriter out;
    out.bytes().varint(bytes.size());
    for (int l : lit.lengths) {
        out.bits(static_cast<std::uint32_t>(l), 4);
    }
    for (int l : dist.lengths) {
        out.bits(static_cast<std::uint32_t>(l), 4);
    }
    for (const auto& t : tokens) {
        if (t.distance == 0) {
            out.code(lit.codes[t.literalOrLength], lit.lengths[t.literalOrLength]);
            continue;
        }
        const Bucket len = bucketOf(t.literalOrLength - kMinMatch);
        out.code(lit.codes[257 + len.symbol], lit.lengths[257 + len.symbol]);
        out.bits(len.extra, len.extraBits);
        const Bucket d = bucketOf(t.distance - 1);
        out.code(dist.codes[d.symbol], dist.lengths[d.symbol]);
        out.bits(d.extra, d.extraBits);
    }
    out.code(lit.codes[kEnd], lit.lengths[kEnd]);
    return std::move(out.finish());
}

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

} // namespace tf::crdt::Compression
