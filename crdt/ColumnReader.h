#pragma once

#include "crdt/ByteReader.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tf::crdt {

// Reads the columns a ColumnWriter wrote: each one's length is checked against the bytes
// left, compressed ones are unpacked within a budget, and each column is then read on its
// own, bounds-checked like any ByteReader.
class ColumnReader {
public:
    // maxContent bounds the bytes all compressed columns together unpack to; with 0 a
    // compressed column is refused. Column i was compressed against prefixes[i], if any.
    ColumnReader(ByteReader& in, std::size_t columns, std::size_t maxContent,
                 std::span<const std::span<const std::uint8_t>> prefixes = {});
    // Over columns unpacked already.
    explicit ColumnReader(std::span<const std::vector<std::uint8_t>> columns);
    ColumnReader(const ColumnReader&) = delete;
    ColumnReader& operator=(const ColumnReader&) = delete;

    // Reads past the columns, checking how each is stored and what each claims to unpack to
    // (together at most maxContent) without unpacking any; gives their unpacked sizes.
    static std::vector<std::size_t> sizes(ByteReader& in, std::size_t columns, std::size_t maxContent);
    // Reads past the columns as sizes does, unpacking only the wanted ones (none compressed
    // against a prefix); gives those, in the order asked.
    static std::vector<std::vector<std::uint8_t>> some(ByteReader& in, std::size_t columns, std::size_t maxContent,
                                                       std::span<const std::size_t> wanted);

    ByteReader& operator[](std::size_t column) { return columns_[column]; }
    // A count read from column, of items that each take at least a byte of column per.
    std::size_t count(std::size_t column, std::size_t per);
    bool atEnd() const;

private:
    std::vector<std::vector<std::uint8_t>> unpacked_;
    std::vector<ByteReader> columns_;
};

} // namespace tf::crdt
