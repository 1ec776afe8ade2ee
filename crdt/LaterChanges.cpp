/*
 * Packs and unpacks the changes kept beside a saved history: a header, the base state as one
 * column, then the op columns. Checking walks the same layout as reading, but for the column sizes
 * and op counts alone. Reading must be given the same state content as writing was, since the base
 * is compressed against it.
 */
#include "crdt/LaterChanges.h"

#include "crdt/ByteReader.h"
#include "crdt/ColumnReader.h"
#include "crdt/ColumnWriter.h"
#include "crdt/Compression.h"
#include "crdt/DocumentCaps.h"
#include "crdt/DocumentError.h"

namespace tf::crdt {

namespace {

void readHeader(ByteReader& in, LaterChanges& later)
{
    later.changes = static_cast<std::size_t>(in.varint());
    const std::uint64_t counter = in.varint();
    const std::uint64_t actor = in.varint();
    later.cursor = in.varint();
    // Compared at full width, before the actor is cut to 32 bits, where a larger value could pass
    // for a valid index.
    if (counter > OpId::kMaxCounter || actor >= OpId::kMaxActors || later.cursor > OpId::kMaxCounter) {
        throw DocumentError("invalid later changes");
    }
    later.lastObj = {counter, static_cast<std::uint32_t>(actor)};
    if (later.changes == 0) {
        throw DocumentError("later changes without a change");
    }
    DocumentCaps::check(later.changes, DocumentCaps::kChanges, "changes");
}

// Copies the bytes, so that they outlive the local reader that unpacked them.
std::vector<std::uint8_t> whole(ByteReader& column)
{
    const auto bytes = column.bytes(column.remaining());
    return {bytes.begin(), bytes.end()};
}

} // namespace

std::size_t LaterChanges::check(std::span<const std::uint8_t> content, HistoryCounts& counts)
{
    ByteReader in(content);
    LaterChanges later;
    readHeader(in, later);
    const std::size_t base = ColumnReader::sizes(in, 1, DocumentCaps::kContent).front();
    // Keeps the start of the op columns: taking their sizes moves in past them, and addHistory has
    // yet to read them.
    ByteReader columns = in;
    const auto sizes = ColumnReader::sizes(in, kOpFieldCount, DocumentCaps::kContent - base);
    if (!in.atEnd()) {
        throw DocumentError("trailing bytes in document");
    }
    // Each change must have at least a byte in the author column: 50 changes over 20 bytes are
    // refused before any op is counted.
    if (later.changes > sizes[static_cast<std::size_t>(OpField::Author)]) {
        throw DocumentError("count exceeds the data");
    }
    counts.addHistory(columns, later.changes, kOpFieldCount);
    return later.changes;
}

LaterChanges LaterChanges::read(std::span<const std::uint8_t> content, std::span<const std::uint8_t> state)
{
    ByteReader in(content);
    LaterChanges later;
    readHeader(in, later);
    const std::span<const std::uint8_t> prefix[] = {state};
    ColumnReader base(in, 1, DocumentCaps::kContent, prefix);
    later.base = whole(base[0]);
    // The base and the op columns share one limit, as in check.
    ColumnReader ops(in, kOpFieldCount, DocumentCaps::kContent - later.base.size());
    for (std::size_t i = 0; i < kOpFieldCount; ++i) {
        later.fields[i] = whole(ops[i]);
    }
    if (!in.atEnd()) {
        throw DocumentError("trailing bytes in document");
    }
    return later;
}

std::vector<std::uint8_t> LaterChanges::write(std::span<const std::uint8_t> state) const
{
    ByteWriter out;
    out.varint(changes);
    out.varint(lastObj.counter);
    out.varint(lastObj.actor);
    out.varint(cursor);
    // As a column, compressed however short: against the state it mostly repeats, it shrinks
    // to a few bytes.
    const auto packed = Compression::compress(base, state);
    // A base of 900 bytes packed to 40 is written as 1, 40 and the packed bytes; if packing does
    // not shorten it, as 0, 900 and the base itself.
    const bool compressed = packed.size() < base.size();
    out.byte(compressed ? 1 : 0);
    out.varint(compressed ? packed.size() : base.size());
    out.bytes(compressed ? std::span<const std::uint8_t>(packed) : std::span<const std::uint8_t>(base));
    ColumnWriter ops(kOpFieldCount);
    for (std::size_t i = 0; i < kOpFieldCount; ++i) {
        ops[i].bytes(fields[i]);
    }
    ops.writeTo(out, true);
    return out.take();
}

} // namespace tf::crdt
