#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tf::crdt::Version1Decompression {

// Reads the LZ77 + canonical Huffman stream that format version 1 stored compressed bodies
// in; nothing writes it any more. Throws DocumentError on anything malformed and before
// producing more than maxSize bytes.
std::vector<std::uint8_t> decompress(std::span<const std::uint8_t> bytes, std::size_t maxSize);

} // namespace tf::crdt::Version1Decompression
