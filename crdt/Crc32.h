#pragma once

#include <cstdint>
#include <span>

namespace tf::crdt::Crc32 {

// CRC-32 (IEEE 802.3, as zlib computes it): the checksum of saved documents and change blobs.
std::uint32_t checksum(std::span<const std::uint8_t> bytes);

} // namespace tf::crdt::Crc32
