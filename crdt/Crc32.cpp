/*
 * Hands the whole span to zlib's crc32_z, which takes a size_t length.
 */
#include "crdt/Crc32.h"

#include <zlib.h>

namespace tf::crdt::Crc32 {

std::uint32_t checksum(std::span<const std::uint8_t> bytes)
{
    return static_cast<std::uint32_t>(crc32_z(0, bytes.data(), bytes.size()));
}

} // namespace tf::crdt::Crc32
