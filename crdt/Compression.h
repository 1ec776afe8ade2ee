#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tf::crdt::Compression {

// zstd frames for saved documents: their history compresses well, and zstd beats a codec of
// our own on both size and time there (see crdt/README.md). The frame records the original size.
// With a prefix, the bytes are compressed as if they followed it (matches may reach into it);
// decompressing needs the same prefix.
// Level 9 is where the saved traces stop getting much smaller for the time spent; what is
// packed while typing takes the fast level, which costs a fraction of the time.
constexpr int kSaved = 9;
constexpr int kFast = 1;
std::vector<std::uint8_t> compress(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> prefix = {},
                                   int level = kSaved);

// The size a frame states it unpacks to, from its header; throws DocumentError when it states
// none or more than maxSize, or when bytes hold more than one frame.
std::size_t contentSize(std::span<const std::uint8_t> bytes, std::size_t maxSize);

// Throws DocumentError on anything malformed or incomplete, and when the frame states more
// than maxSize bytes, before allocating them.
std::vector<std::uint8_t> decompress(std::span<const std::uint8_t> bytes, std::size_t maxSize,
                                     std::span<const std::uint8_t> prefix = {});

} // namespace tf::crdt::Compression
