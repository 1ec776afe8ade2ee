/*
 * Collects encoded values in one growing byte vector, which the caller can edit in place or move
 * out at the end.
 */
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tf::crdt {

// Appends the engine's primitive encodings: LEB128 varints, zigzag integers, raw bytes.
class ByteWriter {
public:
    void byte(std::uint8_t b) { out_.push_back(b); }
    void varint(std::uint64_t v)
    {
        if (v < 0x80) {
            out_.push_back(static_cast<std::uint8_t>(v));
        } else {
            longVarint(v);
        }
    }
    void signedVarint(std::int64_t v);
    void bytes(std::span<const std::uint8_t> b) { out_.insert(out_.end(), b.begin(), b.end()); }
    void string(std::string_view s);
    void fixed32(std::uint32_t v);
    void fixed64(std::uint64_t v);

    // The writer's own vector, not a copy: clearing it discards everything written so far.
    std::vector<std::uint8_t>& buffer() { return out_; }
    // Moves the bytes out, so call it last.
    std::vector<std::uint8_t> take() { return std::move(out_); }

private:
    void longVarint(std::uint64_t v);

    std::vector<std::uint8_t> out_;
};

} // namespace tf::crdt
