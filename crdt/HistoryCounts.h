#pragma once

#include "crdt/ColumnReader.h"
#include "crdt/Op.h"

#include <cstddef>
#include <cstdint>

namespace tf::crdt {

// What the ops of a saved history make that its replay keeps whatever later ops do (objects,
// marks, list elements), with the counts each change and op states, read from the columns of
// op counts, kinds and predecessor counts alone: loading checks them against the caps, so a
// body that loads never fails them when its history is read, and holds the edits made before
// that to them too, so that what it saves loads again.
struct HistoryCounts {
    std::uint64_t objects = 0;
    std::uint64_t marks = 0;
    std::uint64_t listElements = 0;

    // The op columns of a history (or of the changes saved beside one) stating that many
    // changes: each change's op count, each op's kind and each map op's predecessor count
    // within their caps, and every op given a kind and every map op a predecessor count.
    void addColumns(ByteReader& ops, ByteReader& kinds, ByteReader& preds, std::size_t changes);
    // Reads past the columns of a history (OpField), unpacking only those three.
    void addHistory(ByteReader& in, std::size_t changes);
    void add(const Op& op);
    // Throws DocumentError when a replay would hold more than the caps allow.
    void check() const;
};

} // namespace tf::crdt
