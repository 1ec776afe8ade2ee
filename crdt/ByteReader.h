#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tf::crdt {

// Reads what ByteWriter writes from untrusted bytes: every read is bounds-checked and
// throws DocumentError instead of running past the end.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint8_t byte();
    std::uint64_t varint()
    {
        if (pos_ < bytes_.size() && bytes_[pos_] < 0x80) {
            return bytes_[pos_++];
        }
        return longVarint();
    }
    std::int64_t signedVarint()
    {
        const std::uint64_t z = varint();
        return static_cast<std::int64_t>((z >> 1) ^ (~(z & 1) + 1));
    }
    std::uint32_t fixed32();
    std::uint64_t fixed64();
    std::span<const std::uint8_t> bytes(std::size_t n);
    std::string string();
    // A count of items that each take at least minBytes of what is left; checked before
    // anyone allocates room for them.
    std::size_t count(std::size_t minBytes);

    std::size_t remaining() const { return bytes_.size() - pos_; }
    // What is left, not consumed (bytes(n) consumes it).
    std::span<const std::uint8_t> rest() const { return bytes_.subspan(pos_); }
    bool atEnd() const { return pos_ == bytes_.size(); }

private:
    std::uint64_t longVarint();

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

} // namespace tf::crdt
