#pragma once

#include "crdt/ByteWriter.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tf::crdt {

// A fixed number of byte columns, filled side by side and written one after the other (read
// back by ColumnReader), each as an encoding byte (0 plain, 1 zstd), its length and its
// bytes. Compressed one by one, columns of one kind of value each get their own statistics,
// which beats compressing them together.
class ColumnWriter {
public:
    explicit ColumnWriter(std::size_t columns) : columns_(columns) {}

    ByteWriter& operator[](std::size_t column) { return columns_[column]; }
    // With compress, each long column that zstd makes smaller is stored compressed; column i
    // against prefixes[i] where there is one (see Compression::compress). Gives whether any
    // column was.
    bool writeTo(ByteWriter& out, bool compress, std::span<const std::span<const std::uint8_t>> prefixes = {});

private:
    std::vector<ByteWriter> columns_;
};

} // namespace tf::crdt
