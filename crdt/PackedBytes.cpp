/*
 * Appended bytes gather in tail_, and each time it reaches kBlock seal() compresses it onto
 * blocks_, so an offset divided by kBlock names its block. Reads go straight to the tail or
 * through unpacked(), whose one-block cache is mutable state that const reads rewrite. A span into
 * a sealed block therefore lasts only until another block is unpacked.
 */
#include "crdt/PackedBytes.h"

#include "crdt/Compression.h"
#include "crdt/DocumentError.h"

#include <algorithm>

namespace tf::crdt {

void PackedBytes::append(std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const std::size_t n = std::min(bytes.size(), kBlock - tail_.size());
        // Doubling up to a block, so that a short history holds no more than it needs.
        if (tail_.size() + n > tail_.capacity()) {
            tail_.reserve(std::min(kBlock, std::max(tail_.size() + n, 2 * tail_.capacity())));
        }
        tail_.insert(tail_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        bytes = bytes.subspan(n);
        if (tail_.size() == kBlock) {
            seal();
        }
    }
}

void PackedBytes::seal()
{
    const auto packed = Compression::compress(tail_, {}, Compression::kFast);
    blocks_.emplace_back(packed.begin(), packed.end()); // as long as it is, not as long as its bound
    tail_.clear();
}

const std::vector<std::uint8_t>& PackedBytes::unpacked(std::size_t block) const
{
    if (block != unpackedBlock_) {
        // Marked empty first, so that a throw below cannot leave the old number on changed bytes.
        unpackedBlock_ = SIZE_MAX;
        unpacked_ = Compression::decompress(blocks_[block], kBlock);
        if (unpacked_.size() != kBlock) {
            throw DocumentError("history block of the wrong size");
        }
        unpackedBlock_ = block;
    }
    return unpacked_;
}

std::span<const std::uint8_t> PackedBytes::read(std::size_t at, std::size_t count) const
{
    const std::size_t sealed = sealedBytes();
    if (at >= sealed) {
        return std::span(tail_).subspan(at - sealed, count);
    }
    if (at % kBlock + count <= kBlock) {
        return std::span(unpacked(at / kBlock)).subspan(at % kBlock, count);
    }
    joined_.clear();
    // Each piece ends at its block's edge at the latest, so the inner read never gets here and
    // joined_ is not cleared under it: 10 bytes from 32764 come as 4, then 6.
    for (std::size_t i = at; i < at + count;) {
        const auto piece = read(i, std::min(at + count - i, kBlock - i % kBlock));
        joined_.insert(joined_.end(), piece.begin(), piece.end());
        i += piece.size();
    }
    return joined_;
}

} // namespace tf::crdt
