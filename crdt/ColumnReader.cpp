/*
 * Takes apart a row of stored columns, each an encoding byte, a length and its bytes, into one
 * reader per column. The first constructor unpacks as it goes, while sizes and some go through
 * walk, which holds each frame's claimed size against the budget first, so that some unpacks just
 * what is asked for. These three take their columns through nextColumn and leave the input after
 * the last one, ready for whatever follows.
 */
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
    // The callers pass the whole maxContent, not what is left of it, so a budget already used up
    // does not refuse the encoding itself; a frame that unpacks to nothing still gets through.
    if (encoding > 1 || (encoding == 1 && maxContent == 0)) {
        throw DocumentError("unknown column encoding");
    }
    return {encoding == 1, in.bytes(in.count(1))};
}

// Calls f(column, compressed, stored, unpacked size) for each column, checking what each
// claims to unpack to (together at most maxContent) without unpacking any.
template <typename F>
void walk(ByteReader& in, std::size_t columns, std::size_t maxContent, F&& f)
{
    std::size_t budget = maxContent;
    for (std::size_t i = 0; i < columns; ++i) {
        const auto [compressed, stored] = nextColumn(in, maxContent);
        const std::size_t size = compressed ? Compression::contentSize(stored, budget) : stored.size();
        // contentSize throws above budget, so this cannot wrap below zero. Plain columns cost
        // nothing: with maxContent 100, a compressed column of 60 leaves 40, and a later one
        // claiming 41 throws.
        budget -= compressed ? size : 0;
        f(i, compressed, stored, size);
    }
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

ColumnReader::ColumnReader(std::span<const std::vector<std::uint8_t>> columns)
{
    columns_.reserve(columns.size());
    for (const auto& c : columns) {
        columns_.emplace_back(c);
    }
}

std::vector<std::size_t> ColumnReader::sizes(ByteReader& in, std::size_t columns, std::size_t maxContent)
{
    std::vector<std::size_t> out;
    walk(in, columns, maxContent, [&](std::size_t, bool, std::span<const std::uint8_t>, std::size_t size) {
        out.push_back(size);
    });
    return out;
}

std::vector<std::vector<std::uint8_t>> ColumnReader::some(ByteReader& in, std::size_t columns,
                                                           std::size_t maxContent, std::span<const std::size_t> wanted)
{
    std::vector<std::vector<std::uint8_t>> out(wanted.size());
    walk(in, columns, maxContent, [&](std::size_t i, bool compressed, std::span<const std::uint8_t> stored, std::size_t size) {
        // The place in wanted decides the place in the result: asking for 4 then 1 puts column 4
        // first. An index past the last column leaves its vector empty.
        const auto it = std::find(wanted.begin(), wanted.end(), i);
        if (it != wanted.end()) {
            out[static_cast<std::size_t>(it - wanted.begin())] =
                compressed ? Compression::decompress(stored, size) : std::vector<std::uint8_t>(stored.begin(), stored.end());
        }
    });
    return out;
}

std::size_t ColumnReader::count(std::size_t column, std::size_t per)
{
    const std::uint64_t n = columns_[column].varint();
    // Compared after the varint is read, so it also holds when column and per are the same. With 4
    // bytes left, a count of 4 passes and 5 throws, before a caller sizes anything by it.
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
