#include "crdt/SavedChecksums.h"

#include "crdt/ByteReader.h"
#include "crdt/Crc32.h"
#include "crdt/DocumentError.h"

#include <span>

namespace tf::crdt::SavedChecksums {

namespace {

void put(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t crc)
{
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    }
}

// A section with a checksum of its own: its encoding byte, length, checksum and bytes.
void repairSection(std::vector<std::uint8_t>& bytes, ByteReader& in)
{
    in.byte();
    const std::size_t size = in.count(1);
    const std::size_t crcAt = bytes.size() - in.remaining();
    in.fixed32();
    put(bytes, crcAt, Crc32::checksum(in.bytes(size)));
}

// Versions 2 and on of a saved document: the header's checksum covers the state section,
// the history section (and from version 5 the section of later changes) carries its own.
bool repairSections(std::vector<std::uint8_t>& bytes)
{
    try {
        const std::span<const std::uint8_t> body = std::span(bytes).subspan(9);
        ByteReader in(body);
        in.byte();
        in.bytes(in.count(1));
        const std::size_t stateEnd = body.size() - in.remaining();
        repairSection(bytes, in);
        if (bytes[4] >= 5 && !in.atEnd()) {
            repairSection(bytes, in);
        }
        put(bytes, 5, Crc32::checksum(body.first(stateEnd)));
        return true;
    } catch (const DocumentError&) {
        return false;
    }
}

} // namespace

void repair(std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() < 9) {
        return;
    }
    const bool sections = bytes[0] == 'T' && bytes[1] == 'F' && bytes[2] == 'D' && bytes[3] == 'C' && bytes[4] >= 2;
    if (!sections || !repairSections(bytes)) {
        put(bytes, 5, Crc32::checksum(std::span(bytes).subspan(9)));
    }
}

} // namespace tf::crdt::SavedChecksums
