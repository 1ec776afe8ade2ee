#include "crdt/HistoryCounts.h"

#include "crdt/DocumentCaps.h"
#include "crdt/DocumentError.h"
#include "crdt/OpField.h"

#include <array>

namespace tf::crdt {

namespace {

constexpr std::array kColumns = {static_cast<std::size_t>(OpField::Ops), static_cast<std::size_t>(OpField::Kind),
                                 static_cast<std::size_t>(OpField::Pred)};

bool isMapOp(std::uint8_t kind)
{
    return kind >= static_cast<std::uint8_t>(OpKind::Put) && kind <= static_cast<std::uint8_t>(OpKind::DeleteKey);
}

} // namespace

void HistoryCounts::addHistory(ByteReader& in, std::size_t changes)
{
    auto columns = ColumnReader::some(in, kOpFieldCount, DocumentCaps::kContent, kColumns);
    ByteReader ops(columns[0]), preds(columns[2]);
    addColumns(ops, columns[1], preds, changes);
}

void HistoryCounts::addColumns(ByteReader& ops, std::span<const std::uint8_t> kinds, ByteReader& preds,
                               std::size_t changes)
{
    // Counted a kind at a time: a long history has hundreds of thousands of ops.
    std::array<std::uint64_t, 9> byKind{};
    std::size_t k = 0;
    for (std::size_t c = 0; c < changes; ++c) {
        const std::uint64_t n = ops.varint();
        DocumentCaps::check(n, DocumentCaps::kOpsPerChange, "ops in one change");
        if (n > kinds.size() - k) {
            throw DocumentError("count exceeds the data");
        }
        for (const std::size_t end = k + n; k < end; ++k) {
            const std::uint8_t kind = kinds[k];
            if (kind < 1 || kind > 8) {
                throw DocumentError("unknown op kind");
            }
            ++byKind[kind];
            if (isMapOp(kind)) {
                DocumentCaps::check(preds.varint(), DocumentCaps::kPredecessors, "values under one key");
            }
        }
    }
    if (!ops.atEnd() || k != kinds.size() || !preds.atEnd()) {
        throw DocumentError("trailing bytes in document");
    }
    const auto of = [&](OpKind kind) { return byKind[static_cast<std::size_t>(kind)]; };
    objects += of(OpKind::PutObject) + of(OpKind::InsertObject);
    marks += of(OpKind::Mark);
    listElements += of(OpKind::InsertValue) + of(OpKind::InsertObject);
    check();
}

bool HistoryCounts::bound(ByteReader columns, std::span<const std::size_t> sizes)
{
    const std::uint64_t ops = sizes[static_cast<std::size_t>(OpField::Kind)];
    HistoryCounts bounded = *this;
    bounded.objects += ops;
    bounded.marks += ops;
    bounded.listElements += ops;
    if (ops > DocumentCaps::kOpsPerChange || bounded.objects + 1 > DocumentCaps::kObjects
        || bounded.marks > DocumentCaps::kMarks || bounded.listElements > DocumentCaps::kValues) {
        return false;
    }
    // An op names no more predecessors than there are ids; past that, the map ops' counts
    // (a few in a history of typing) are read.
    if (sizes[static_cast<std::size_t>(OpField::Ref)] > DocumentCaps::kPredecessors) {
        const std::size_t pred[] = {static_cast<std::size_t>(OpField::Pred)};
        const auto column = ColumnReader::some(columns, kOpFieldCount, DocumentCaps::kContent, pred);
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
