#include "crdt/ColumnReader.h"

#include "crdt/Compression.h"
#include "crdt/DocumentError.h"

#include <algorithm>
#include <utility>

namespace tf::crdt {

namespace {

// One column's encoding (whether it is compressed) and its stored bytes.
std::pair<bool, std::span<const std::uint8_t>> nextColumn(ByteReader& in, std::size_t maxContent)
{
    const std::uint8_t encoding = in.byte();
    if (encoding > 1 || (encoding == 1 && maxContent == 0)) {
        throw DocumentError("unknown column encoding");
    }
    return {encoding == 1, in.bytes(in.count(1))};
}

} // namespace

ColumnReader::ColumnReader(ByteReader& in, std::size_t columns, std::size_t maxContent,
                           std::span<const std::span<const std::uint8_t>> prefixes)
{
    unpacked_.reserve(columns);
    columns_.reserve(columns);
    std::size_t budget = maxContent;
    for (std::size_t i = 0; i < columns; ++i) {
        const auto [compressed, stored] = nextColumn(in, maxContent);
        if (!compressed) {
            columns_.emplace_back(stored);
            continue;
        }
        unpacked_.push_back(Compression::decompress(
            stored, budget, i < prefixes.size() ? prefixes[i] : std::span<const std::uint8_t>{}));
        budget -= unpacked_.back().size();
        columns_.emplace_back(unpacked_.back());
    }
}

std::vector<std::size_t> ColumnReader::sizes(ByteReader& in, std::size_t columns, std::size_t maxContent)
{
    std::vector<std::size_t> out;
    std::size_t budget = maxContent;
    for (std::size_t i = 0; i < columns; ++i) {
        const auto [compressed, stored] = nextColumn(in, maxContent);
        out.push_back(compressed ? Compression::contentSize(stored, budget) : stored.size());
        budget -= compressed ? out.back() : 0;
    }
    return out;
}

std::size_t ColumnReader::count(std::size_t column, std::size_t per)
{
    const std::uint64_t n = columns_[column].varint();
    if (n > columns_[per].remaining()) {
        throw DocumentError("count exceeds the data");
    }
    return static_cast<std::size_t>(n);
}

bool ColumnReader::atEnd() const
{
    return std::all_of(columns_.begin(), columns_.end(), [](const ByteReader& c) { return c.atEnd(); });
}

} // namespace tf::crdt
