#include "crdt/ColumnWriter.h"

#include "crdt/Compression.h"

namespace tf::crdt {

namespace {

constexpr std::uint8_t kPlain = 0;
constexpr std::uint8_t kCompressed = 1;
// Below this a zstd frame's own bytes outweigh what it saves, and the section around the
// columns is compressed whole instead.
constexpr std::size_t kWorthCompressing = 256;

} // namespace

bool ColumnWriter::writeTo(ByteWriter& out, bool compress, std::span<const std::span<const std::uint8_t>> prefixes)
{
    bool any = false;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const auto& content = columns_[i].buffer();
        std::vector<std::uint8_t> packed;
        if (compress && content.size() >= kWorthCompressing) {
            packed = Compression::compress(content, i < prefixes.size() ? prefixes[i] : std::span<const std::uint8_t>{});
        }
        const bool compressed = !packed.empty() && packed.size() < content.size();
        any = any || compressed;
        const auto& stored = compressed ? packed : content;
        out.byte(compressed ? kCompressed : kPlain);
        out.varint(stored.size());
        out.bytes(stored);
    }
    return any;
}

} // namespace tf::crdt
