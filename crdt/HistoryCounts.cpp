#include "crdt/HistoryCounts.h"

#include "crdt/DocumentCaps.h"
#include "crdt/DocumentError.h"
#include "crdt/OpField.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tf::crdt {

namespace {

constexpr std::array kColumns = {static_cast<std::size_t>(OpField::Ops), static_cast<std::size_t>(OpField::Kind),
                                 static_cast<std::size_t>(OpField::Pred)};

bool isMapOp(std::uint8_t kind)
{
    return kind >= static_cast<std::uint8_t>(OpKind::Put) && kind <= static_cast<std::uint8_t>(OpKind::DeleteKey);
}

} // namespace

void HistoryCounts::addHistory(ByteReader& in, std::size_t changes, std::size_t columnCount)
{
    auto columns = ColumnReader::some(in, columnCount, DocumentCaps::kContent, kColumns);
    ByteReader preds(columns[2]);
    addColumns(columns[0], columns[1], preds, changes);
}

namespace {

// The ops the changes state together, each change's count within its cap, and the column
// holding exactly that many counts.
std::uint64_t totalOps(std::span<const std::uint8_t> ops, std::size_t changes, std::size_t kinds)
{
    // Counts below 128 (a keystroke's one or two ops) take a byte each: summed as bytes.
    std::uint64_t total = 0, high = 0;
    for (const std::uint8_t b : ops) {
        high |= b;
        total += b;
    }
    if (ops.size() == changes && high < 0x80) {
        if (total > kinds) {
            throw DocumentError("count exceeds the data");
        }
        return total;
    }
    ByteReader in(ops);
    total = 0;
    for (std::size_t c = 0; c < changes; ++c) {
        const std::uint64_t n = in.varint();
        DocumentCaps::check(n, DocumentCaps::kOpsPerChange, "ops in one change");
        total += n;
        if (total > kinds) {
            throw DocumentError("count exceeds the data");
        }
    }
    if (!in.atEnd()) {
        throw DocumentError("trailing bytes in document");
    }
    return total;
}

constexpr std::uint64_t kLow = 0x7F7F7F7F7F7F7F7Full, kHigh = 0x8080808080808080ull, kOnes = 0x0101010101010101ull;

// The high bit of each byte of word that is zero, and no other bit.
std::uint64_t zeroBytes(std::uint64_t word)
{
    return ~(((word & kLow) + kLow) | word) & kHigh;
}

// How many ops of each kind (any byte value) the column holds, but for text inserts and
// deletes, which make nothing the caps count and are nearly all of a page's ops: eight
// kinds at a time are told to be only those, and the rare others counted one by one.
std::array<std::uint64_t, 256> tally(std::span<const std::uint8_t> kinds)
{
    std::array<std::uint64_t, 256> byKind{};
    const auto one = [&](std::uint8_t kind) {
        if (kind != static_cast<std::uint8_t>(OpKind::InsertText) && kind != static_cast<std::uint8_t>(OpKind::DeleteElems)) {
            ++byKind[kind];
        }
    };
    constexpr std::uint64_t kInserts = kOnes * static_cast<std::uint8_t>(OpKind::InsertText);
    constexpr std::uint64_t kDeletes = kOnes * static_cast<std::uint8_t>(OpKind::DeleteElems);
    std::size_t k = 0;
    for (; k + 8 <= kinds.size(); k += 8) {
        std::uint64_t word;
        std::memcpy(&word, kinds.data() + k, 8);
        if ((zeroBytes(word ^ kInserts) | zeroBytes(word ^ kDeletes)) != kHigh) {
            for (std::size_t i = k; i < k + 8; ++i) {
                one(kinds[i]);
            }
        }
    }
    for (; k < kinds.size(); ++k) {
        one(kinds[k]);
    }
    return byKind;
}

} // namespace

void HistoryCounts::addColumns(std::span<const std::uint8_t> ops, std::span<const std::uint8_t> kinds,
                               ByteReader& preds, std::size_t changes)
{
    // Column by column, not op by op: a long history has hundreds of thousands of ops, and
    // the op counts only have to share out the kinds there are.
    const std::uint64_t total = totalOps(ops, changes, kinds.size());
    const auto byKind = tally(kinds);
    const auto of = [&](OpKind kind) { return byKind[static_cast<std::size_t>(kind)]; };
    std::uint64_t mapOps = 0;
    for (std::size_t kind = 0; kind < byKind.size(); ++kind) {
        if (byKind[kind] > 0 && (kind < 1 || kind > 8)) {
            throw DocumentError("unknown op kind");
        }
        mapOps += isMapOp(static_cast<std::uint8_t>(kind)) ? byKind[kind] : 0;
    }
    for (std::uint64_t i = 0; i < mapOps; ++i) {
        DocumentCaps::check(preds.varint(), DocumentCaps::kPredecessors, "values under one key");
    }
    if (total != kinds.size() || !preds.atEnd()) {
        throw DocumentError("trailing bytes in document");
    }
    objects += of(OpKind::PutObject) + of(OpKind::InsertObject);
    marks += of(OpKind::Mark);
    listElements += of(OpKind::InsertValue) + of(OpKind::InsertObject);
    check();
}

bool HistoryCounts::bound(ByteReader columns, std::span<const std::size_t> sizes, std::size_t changes)
{
    const auto size = [&](OpField field) { return sizes[static_cast<std::size_t>(field)]; };
    // Every op reads a kind; every op that makes an object, a mark or a list element reads a
    // value too, of a byte at least: a history of typing holds a handful of values.
    const std::uint64_t makers = std::min(size(OpField::Kind), size(OpField::Value));
    HistoryCounts bounded = *this;
    bounded.objects += makers;
    bounded.marks += makers;
    bounded.listElements += makers;
    // A change states no more ops than there are kinds; and when its column of op counts has
    // at most a byte more than there are changes, each count takes two bytes at most.
    const bool fewPerChange = size(OpField::Kind) <= DocumentCaps::kOpsPerChange || size(OpField::Ops) <= changes + 1;
    static_assert(DocumentCaps::kOpsPerChange >= (1u << 14));
    if (!fewPerChange || !bounded.fits()) {
        return false;
    }
    // An op names no more predecessors than there are ids; past that, the map ops' counts
    // (a few in a history of typing) are read.
    if (size(OpField::Ref) > DocumentCaps::kPredecessors) {
        const std::size_t pred[] = {static_cast<std::size_t>(OpField::Pred)};
        const auto column = ColumnReader::some(columns, sizes.size(), DocumentCaps::kContent, pred);
        for (ByteReader preds(column[0]); !preds.atEnd();) {
            DocumentCaps::check(preds.varint(), DocumentCaps::kPredecessors, "values under one key");
        }
    }
    *this = bounded;
    exact = false;
    return true;
}

void HistoryCounts::add(const HistoryCounts& more)
{
    objects += more.objects;
    marks += more.marks;
    listElements += more.listElements;
    exact = exact && more.exact;
}

void HistoryCounts::add(const Op& op)
{
    objects += op.kind == OpKind::PutObject || op.kind == OpKind::InsertObject ? 1 : 0;
    marks += op.kind == OpKind::Mark ? 1 : 0;
    listElements += op.kind == OpKind::InsertValue || op.kind == OpKind::InsertObject ? 1 : 0;
}

bool HistoryCounts::fits() const
{
    return objects + 1 <= DocumentCaps::kObjects && marks <= DocumentCaps::kMarks && listElements <= DocumentCaps::kValues;
}

void HistoryCounts::check() const
{
    DocumentCaps::check(objects + 1, DocumentCaps::kObjects, "objects"); // the root besides
    DocumentCaps::check(marks, DocumentCaps::kMarks, "marks");
    DocumentCaps::check(listElements, DocumentCaps::kValues, "values");
}

} // namespace tf::crdt
