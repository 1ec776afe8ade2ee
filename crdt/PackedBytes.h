#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tf::crdt {

// Bytes that only grow at the end and are mostly read near it: a history's ops and the sizes
// of its changes. Every full block of kBlock bytes is kept compressed (zstd) and the bytes
// after the last full one as they are, so a long history holds a fraction of its bytes; a
// read of an older block unpacks that one block, kept until another is read.
class PackedBytes {
public:
    static constexpr std::size_t kBlock = 32768;

    std::size_t size() const { return sealedBytes() + tail_.size(); }
    bool empty() const { return size() == 0; }
    void append(std::span<const std::uint8_t> bytes);
    void push_back(std::uint8_t byte) { append(std::span(&byte, 1)); }
    std::uint8_t operator[](std::size_t at) const
    {
        const std::size_t sealed = sealedBytes();
        return at >= sealed ? tail_[at - sealed] : unpacked(at / kBlock)[at % kBlock];
    }
    // The count bytes from at on, valid until the next read.
    std::span<const std::uint8_t> read(std::size_t at, std::size_t count) const;

private:
    std::size_t sealedBytes() const { return blocks_.size() * kBlock; }
    void seal();
    const std::vector<std::uint8_t>& unpacked(std::size_t block) const;

    std::vector<std::vector<std::uint8_t>> blocks_; // each kBlock bytes, compressed
    std::vector<std::uint8_t> tail_;
    mutable std::vector<std::uint8_t> unpacked_;
    mutable std::size_t unpackedBlock_ = SIZE_MAX;
    mutable std::vector<std::uint8_t> joined_; // a read across blocks
};

} // namespace tf::crdt
