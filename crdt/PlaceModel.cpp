/*
 * Codes op ids as adaptive binary decisions, with write() and read() as mirror images. Small codes
 * are one four-bit symbol; larger ones send kSmall as an escape, then a width and the remaining
 * bits. The symbol's probabilities are picked by the op's kind, shown and the two ops before it,
 * so a decoder has to start from a fresh model and read the ops in the order they were written,
 * with the same kind and shown.
 */
#include "crdt/PlaceModel.h"

#include "crdt/DocumentError.h"

#include <algorithm>
#include <bit>

namespace tf::crdt {

namespace {

constexpr unsigned kSymbolBits = 4;
constexpr unsigned kWidthBits = 6;
constexpr unsigned kModelledBits = 3;
// No id code is wider: a counter distance of 43 bits, zigzagged, with the codes below it.
constexpr unsigned kWidestCode = 46;
// What the model remembers of an op: its kind (two) and symbol (sixteen).
constexpr std::size_t kRemembered = 32;

std::size_t kindIndex(OpKind kind)
{
    return kind == OpKind::DeleteElems ? 1 : 0;
}

// Walks a binary tree from the top bit down, node 1 being the root, and lets bit code or decode
// each step. The bits 1, 0, 1 visit nodes 1, 3 and 6 and end at 13; less 8, that is 5.
template <typename Bit>
std::uint64_t tree(RangeEncoder::Probability* nodes, unsigned bits, Bit&& bit)
{
    std::uint64_t node = 1;
    for (unsigned k = bits; k-- > 0;) {
        node = node * 2 + bit(nodes[node], k);
    }
    return node - (std::uint64_t{1} << bits);
}

} // namespace

PlaceModel::PlaceModel() : symbols_(2 * 2 * kRemembered * kRemembered << kSymbolBits, RangeEncoder::kEven)
{
    widths_.fill(RangeEncoder::kEven);
    highBits_.fill(RangeEncoder::kEven);
}

std::size_t PlaceModel::context(OpKind kind, bool shown) const
{
    const std::size_t k = kindIndex(kind) * 2 + (shown ? 1 : 0);
    // At most 4 * 32 * 32 contexts of 16 nodes each, which is the size symbols_ is given.
    return ((k * kRemembered + last_) * kRemembered + beforeLast_) << kSymbolBits;
}

void PlaceModel::remember(OpKind kind, std::uint64_t symbol)
{
    beforeLast_ = last_;
    last_ = static_cast<std::uint32_t>(kindIndex(kind) * 16 + symbol);
}

void PlaceModel::write(RangeEncoder& out, OpKind kind, bool shown, std::uint64_t code)
{
    const std::uint64_t symbol = std::min<std::uint64_t>(code, kSmall);
    Probability* nodes = &symbols_[context(kind, shown)];
    tree(nodes, kSymbolBits, [&](Probability& p, unsigned k) {
        const unsigned b = (symbol >> k) & 1;
        out.bit(p, b);
        return b;
    });
    // After the context was taken and before the escape, as in read(); only the capped symbol is
    // remembered.
    remember(kind, symbol);
    if (symbol < kSmall) {
        return;
    }
    // The escape: code - kSmall + 1 by its width, then its bits below the top one, the
    // highest few modelled.
    const std::uint64_t rest = code - kSmall + 1;
    // rest is at least 1, so width - 1 fits six bits. For example 37 is 100101: width 6, then 001
    // modelled and 01 direct.
    const auto width = static_cast<unsigned>(std::bit_width(rest));
    tree(&widths_[kindIndex(kind) * 64], kWidthBits, [&](Probability& p, unsigned k) {
        const unsigned b = ((width - 1) >> k) & 1;
        out.bit(p, b);
        return b;
    });
    const unsigned below = width - 1;
    const unsigned modelled = std::min(below, kModelledBits);
    Probability* high = &highBits_[(kindIndex(kind) * 64 + width - 1) * 8];
    tree(high, modelled, [&](Probability& p, unsigned k) {
        const unsigned b = (rest >> (below - modelled + k)) & 1;
        out.bit(p, b);
        return b;
    });
    out.direct(rest, below - modelled);
}

std::uint64_t PlaceModel::read(RangeDecoder& in, OpKind kind, bool shown)
{
    Probability* nodes = &symbols_[context(kind, shown)];
    const std::uint64_t symbol = tree(nodes, kSymbolBits, [&](Probability& p, unsigned) { return in.bit(p); });
    remember(kind, symbol);
    if (symbol < kSmall) {
        return symbol;
    }
    const auto width = static_cast<unsigned>(
        tree(&widths_[kindIndex(kind) * 64], kWidthBits, [&](Probability& p, unsigned) { return in.bit(p); }) + 1);
    // Six bits can spell widths up to 64, so damaged input is stopped before its width is used.
    if (width > kWidestCode) {
        throw DocumentError("op id out of range");
    }
    const unsigned below = width - 1;
    const unsigned modelled = std::min(below, kModelledBits);
    Probability* high = &highBits_[(kindIndex(kind) * 64 + width - 1) * 8];
    const std::uint64_t top = tree(high, modelled, [&](Probability& p, unsigned) { return in.bit(p); });
    const std::uint64_t low = in.direct(below - modelled);
    const std::uint64_t rest = (std::uint64_t{1} << below) | (top << (below - modelled)) | low;
    return rest + kSmall - 1;
}

} // namespace tf::crdt
