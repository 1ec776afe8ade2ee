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
    ByteReader ops(columns[0]), kinds(columns[1]), preds(columns[2]);
    addColumns(ops, kinds, preds, changes);
}

void HistoryCounts::addColumns(ByteReader& ops, ByteReader& kinds, ByteReader& preds, std::size_t changes)
{
    for (std::size_t c = 0; c < changes; ++c) {
        const std::uint64_t n = ops.varint();
        DocumentCaps::check(n, DocumentCaps::kOpsPerChange, "ops in one change");
        if (n > kinds.remaining()) {
            throw DocumentError("count exceeds the data");
        }
        for (std::uint64_t i = 0; i < n; ++i) {
            const std::uint8_t kind = kinds.byte();
            if (kind < 1 || kind > 8) {
                throw DocumentError("unknown op kind");
            }
            if (isMapOp(kind)) {
                DocumentCaps::check(preds.varint(), DocumentCaps::kPredecessors, "values under one key");
            }
            Op op;
            op.kind = static_cast<OpKind>(kind);
            add(op);
        }
    }
    if (!ops.atEnd() || !kinds.atEnd() || !preds.atEnd()) {
        throw DocumentError("trailing bytes in document");
    }
    check();
}

void HistoryCounts::add(const Op& op)
{
    objects += op.kind == OpKind::PutObject || op.kind == OpKind::InsertObject ? 1 : 0;
    marks += op.kind == OpKind::Mark ? 1 : 0;
    listElements += op.kind == OpKind::InsertValue || op.kind == OpKind::InsertObject ? 1 : 0;
}

void HistoryCounts::check() const
{
    DocumentCaps::check(objects + 1, DocumentCaps::kObjects, "objects"); // the root besides
    DocumentCaps::check(marks, DocumentCaps::kMarks, "marks");
    DocumentCaps::check(listElements, DocumentCaps::kValues, "values");
}

} // namespace tf::crdt
