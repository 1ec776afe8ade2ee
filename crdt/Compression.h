#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tf::crdt::Compression {

// A small LZ77 + canonical Huffman codec for saved documents (their text compresses well).
// The output starts with the original size.
std::vector<std::uint8_t> compress(std::span<const std::uint8_t> bytes);

// Throws DocumentError on anything malformed and before producing more than maxSize bytes.
std::vector<std::uint8_t> decompress(std::span<const std::uint8_t> bytes, std::size_t maxSize);

} // namespace tf::crdt::Compression
