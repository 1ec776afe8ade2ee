#include "crdt/ColumnWriter.h"

#include "crdt/Compression.h"

namespace tf::crdt {

namespace {

constexpr std::uint8_t kPlain = 0;
constexpr std::uint8_t kCompressed = 1;
// Below this a zstd frame's own bytes outweigh what it saves.
constexpr std::size_t kWorthCompressing = 64;

} // namespace

void ColumnWriter::writeTo(ByteWriter& out, bool compress, std::span<const std::span<const std::uint8_t>> prefixes)
{
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const auto& content = columns_[i].buffer();
        std::vector<std::uint8_t> packed;
        if (compress && content.size() >= kWorthCompressing) {
            packed = Compression::compress(content, i < prefixes.size() ? prefixes[i] : std::span<const std::uint8_t>{});
        }
        const bool compressed = !packed.empty() && packed.size() < content.size();
        const auto& stored = compressed ? packed : content;
        out.byte(compressed ? kCompressed : kPlain);
        out.varint(stored.size());
        out.bytes(stored);
    }
}

} // namespace tf::crdt
