#pragma once

#include "crdt/ByteWriter.h"
#include "crdt/HistoryCounts.h"
#include "crdt/OpField.h"
#include "crdt/OpId.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tf::crdt {

// The changes a document made after loading a saved history it had not read, saved beside
// that history without reading it (format version 5), so that the first save after opening
// costs what changed. They form a chain: each depends on the one before, the first on the
// heads of the saved history. Their fields are in columns (OpField; no dependencies, every
// character written, the document's actor indices), and with them goes the state content the
// saved history was written against (what it leaves out is read from there), compressed
// against the state saved beside it, which mostly repeats it. More changes are appended with
// nothing of what came before read but the column context it ended with, kept in the header.
//
// Content: the number of changes, the context after the last (object counter and actor,
// cursor), the base state as one column, then the op columns.
struct LaterChanges {
    std::size_t changes = 0;
    OpId lastObj;
    std::uint64_t cursor = 0;
    std::vector<std::uint8_t> base;
    std::array<std::vector<std::uint8_t>, kOpFieldCount> fields;

    // What loading checks: the header, how every column is stored and what it claims to
    // unpack to, and the counts of its ops, added to counts. Gives the number of changes.
    static std::size_t check(std::span<const std::uint8_t> content, HistoryCounts& counts);
    // Unpacks content; state is the content of the state section saved beside it.
    static LaterChanges read(std::span<const std::uint8_t> content, std::span<const std::uint8_t> state);
    // Packs it, the base against the state section's content it will be saved beside.
    std::vector<std::uint8_t> write(std::span<const std::uint8_t> state) const;
};

} // namespace tf::crdt
