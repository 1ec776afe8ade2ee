/*
 * Decodes primitive values from a byte span by moving one position forward. The reads go through
 * byte() and bytes(), or check the bounds themselves, before the position moves. An exception does
 * not rewind what was already consumed.
 */
#include "crdt/ByteReader.h"

#include "crdt/DocumentError.h"

namespace tf::crdt {

std::uint8_t ByteReader::byte()
{
    if (pos_ >= bytes_.size()) {
        throw DocumentError("truncated data");
    }
    return bytes_[pos_++];
}

// Reads seven bits per byte, lowest first: AC 02 gives 0x2C + (2 << 7) = 300.
std::uint64_t ByteReader::longVarint()
{
    std::uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        const std::uint8_t b = byte();
        // The tenth byte has room only for bit 63, so anything above 1 would overflow.
        if (shift == 63 && b > 1) {
            throw DocumentError("varint out of range");
        }
        v |= std::uint64_t{b & 0x7Fu} << shift;
        if ((b & 0x80) == 0) {
            // A final zero byte adds nothing, so 80 00 is refused and each value has one encoding;
            // a lone 00 is still zero.
            if (b == 0 && shift > 0) {
                throw DocumentError("varint not minimal");
            }
            return v;
        }
    }
    throw DocumentError("varint too long");
}

std::uint32_t ByteReader::fixed32()
{
    const auto b = bytes(4);
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        v |= std::uint32_t{b[static_cast<std::size_t>(i)]} << (8 * i);
    }
    return v;
}

std::uint64_t ByteReader::fixed64()
{
    const auto b = bytes(8);
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) {
        v |= std::uint64_t{b[static_cast<std::size_t>(i)]} << (8 * i);
    }
    return v;
}

std::span<const std::uint8_t> ByteReader::bytes(std::size_t n)
{
    if (n > remaining()) {
        throw DocumentError("truncated data");
    }
    const auto out = bytes_.subspan(pos_, n);
    pos_ += n;
    return out;
}

std::string ByteReader::string()
{
    const auto n = varint();
    if (n > remaining()) {
        throw DocumentError("truncated data");
    }
    const auto b = bytes(static_cast<std::size_t>(n));
    return std::string(b.begin(), b.end());
}

std::size_t ByteReader::count(std::size_t minBytes)
{
    const std::uint64_t n = varint();
    // Dividing avoids the overflow that n * minBytes could cause. With 100 bytes left and items of
    // 32, at most 3 pass.
    if (n > remaining() / (minBytes == 0 ? 1 : minBytes)) {
        throw DocumentError("count exceeds the data");
    }
    return static_cast<std::size_t>(n);
}

} // namespace tf::crdt
