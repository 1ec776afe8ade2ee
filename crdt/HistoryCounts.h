#pragma once

#include "crdt/ColumnReader.h"
#include "crdt/Op.h"

#include <cstddef>
#include <cstdint>
#include <span>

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
    // Whether these are counted, or only bound by the number of ops (what loading takes
    // when that bound is within the caps, so that opening a page edited a hundred thousand
    // times unpacks at most its map ops' predecessor counts).
    bool exact = true;

    // The op columns of a history (or of the changes saved beside one) stating that many
    // changes: each change's op count, each op's kind and each map op's predecessor count
    // within their caps, and every op given a kind and every map op a predecessor count.
    void addColumns(std::span<const std::uint8_t> ops, std::span<const std::uint8_t> kinds, ByteReader& preds,
                    std::size_t changes);
    // Reads past the given number of columns of a history (OpField), unpacking only those three.
    void addHistory(ByteReader& in, std::size_t changes, std::size_t columns);
    // From the sizes of the columns of a history of that many changes (OpField), when they
    // bound every count within the caps: every op that reads a value might make an object, a
    // mark and a list element, and no change states more ops than its column of op counts or
    // of kinds can hold; each map op's predecessor count is read from its column alone. Gives
    // whether they did. The columns are as many as the sizes.
    bool bound(ByteReader columns, std::span<const std::size_t> sizes, std::size_t changes);
    void add(const Op& op);
    void add(const HistoryCounts& more);
    // Whether a replay holds no more than the caps allow; check throws DocumentError when not.
    bool fits() const;
    void check() const;
};

} // namespace tf::crdt
