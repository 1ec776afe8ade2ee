/*
 * Produces the multi-byte encodings that ByteReader decodes, low-order bits first.
 */
#include "crdt/ByteWriter.h"

namespace tf::crdt {

void ByteWriter::longVarint(std::uint64_t v)
{
    while (v >= 0x80) {
        // The cast keeps the low seven bits plus the continuation flag: 300 becomes AC, then 02.
        out_.push_back(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    out_.push_back(static_cast<std::uint8_t>(v));
}

void ByteWriter::signedVarint(std::int64_t v)
{
    // The shift spreads the sign over all bits, so small negatives stay short: -1 becomes 1, 1
    // becomes 2, -2 becomes 3.
    varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
}

void ByteWriter::string(std::string_view s)
{
    varint(s.size());
    out_.insert(out_.end(), s.begin(), s.end());
}

void ByteWriter::fixed32(std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

void ByteWriter::fixed64(std::uint64_t v)
{
    for (int i = 0; i < 8; ++i) {
        out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

} // namespace tf::crdt
