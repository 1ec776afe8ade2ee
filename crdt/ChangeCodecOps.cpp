/*
 * Writes ops to bytes and reads them back through one shared pair of templates, writeOpsTo and
 * readOpsFrom, over either a single stream or a set of columns. Each op passes through writeOpTo
 * or readOpFrom, which fix the order of fields for its kind, while the four adapters decide where
 * a field lands and how text places and characters are coded. Ids are relative to a running
 * counter that starts at startOp and grows by each op's width. Writer and reader must therefore
 * take the same ops in the same order and change lastObj and context.cursor at the same points, or
 * later ids decode wrongly.
 */
#include "crdt/ChangeCodec.h"

#include "crdt/ColumnReader.h"
#include "crdt/ColumnWriter.h"
#include "crdt/DocumentCaps.h"
#include "crdt/DocumentError.h"
#include "crdt/KnownChars.h"
#include "crdt/OpField.h"

#include <algorithm>
#include <string>

// The field-by-field writing and reading of ops, shared by the canonical encoding and the
// columns of a saved history.

namespace tf::crdt::ChangeCodec {

namespace {

// A count is checked against the bytes left, but one byte can stand for an op far larger
// in memory: room beyond this grows only as ops are actually read.
constexpr std::size_t kReserveAtMost = std::size_t{1} << 12;

// Tests the full 64-bit value before narrowing it, so 0x100000041 is refused instead of being cut
// down to 0x41. Surrogates are refused because they are not characters on their own.
char32_t checkedChar(std::uint64_t c)
{
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        throw DocumentError("invalid character");
    }
    return static_cast<char32_t>(c);
}

// An id as a code: codes below `reserved` mean something else to the caller, then the null
// id, then the zigzag distance back from base, followed by the actor.
std::uint64_t idCode(OpId id, std::uint64_t base, std::uint64_t reserved)
{
    if (id.isNull()) {
        return reserved;
    }
    // Signed, because an id may lie ahead of base. With reserved 0 and base 10, counter 7 gives
    // distance 3, zigzag 6, code 7; counter 12 gives distance -2, zigzag 3, code 4.
    const auto delta = static_cast<std::int64_t>(base) - static_cast<std::int64_t>(id.counter);
    return ((static_cast<std::uint64_t>(delta) << 1) ^ static_cast<std::uint64_t>(delta >> 63)) + reserved + 1;
}

// A null id has no actor to write. readIdCode mirrors this by returning on code 0 before it reads
// one; if only one side did so, the actors after it would shift.
template <typename Out>
void writeActor(Out& out, OpId id, const ActorMap& actorMap)
{
    if (!id.isNull()) {
        out[OpField::Actor].varint(actorMap(id.actor));
    }
}

template <typename Out>
void writeId(Out& out, OpField field, OpId id, std::uint64_t base, const ActorMap& actorMap,
             std::uint64_t reserved = 0)
{
    out[field].varint(idCode(id, base, reserved));
    writeActor(out, id, actorMap);
}

// Expects a code from which the caller has already taken its reserved codes, so 0 means the null
// id here.
template <typename In>
OpId readIdCode(In& in, std::uint64_t code, std::uint64_t base, std::span<const std::uint32_t> actorMap)
{
    if (code == 0) {
        return {};
    }
    const std::uint64_t z = code - 1;
    // Undoes the zigzag: code 7 gives z = 6 and delta 3, so base 10 leads back to counter 7; code
    // 4 gives z = 3 and delta -2, so counter 12.
    const auto delta = static_cast<std::int64_t>((z >> 1) ^ (~(z & 1) + 1));
    const auto b = static_cast<std::int64_t>(base);
    // Keeps the resulting counter between 1 and kMaxCounter. The test is made on the distance,
    // before the value is turned into an unsigned counter that could no longer show it had gone
    // below zero.
    if (delta > b - 1 || delta < b - static_cast<std::int64_t>(OpId::kMaxCounter)) {
        throw DocumentError("op id out of range");
    }
    const std::uint64_t actor = in[OpField::Actor].varint();
    // The number read is a position in the table of written actors, compared in 64 bits before it
    // is used as an index; what is returned is the document's own index.
    if (actor >= actorMap.size()) {
        throw DocumentError("unknown actor");
    }
    return {static_cast<std::uint64_t>(b - delta), actorMap[actor]};
}

template <typename In>
OpId readId(In& in, OpField field, std::uint64_t base, std::span<const std::uint32_t> actorMap)
{
    return readIdCode(in, in[field].varint(), base, actorMap);
}

// An op's object: code 0 when it is the previous op's object.
template <typename Out>
void writeObj(Out& out, OpId obj, std::uint64_t base, const ActorMap& actorMap, OpId& lastObj)
{
    if (obj == lastObj) {
        out[OpField::Obj].varint(0);
        return;
    }
    lastObj = obj;
    // Reserving one code leaves 0 for "same object", 1 for the null id and 2 upwards for
    // distances. readObj takes that one off again before decoding.
    writeId(out, OpField::Obj, obj, base, actorMap, 1);
}

template <typename In>
OpId readObj(In& in, std::uint64_t base, std::span<const std::uint32_t> actorMap, OpId& lastObj)
{
    const std::uint64_t code = in[OpField::Obj].varint();
    if (code == 0) {
        return lastObj;
    }
    const OpId obj = readIdCode(in, code - 1, base, actorMap);
    // writeObj uses code 0 whenever the object repeats, so the long form here can't come from it.
    // Refusing it keeps a single encoding for each object reference.
    if (obj == lastObj) {
        throw DocumentError("object repeated in full");
    }
    lastObj = obj;
    return obj;
}

// Ops are written field by field through one of these: every field into one stream (the
// canonical encoding, the pending change, saved histories up to format version 2), or each
// into its own column (a saved history now), where the characters the saved state holds
// are left out.
struct StreamOut {
    ByteWriter& out;

    // The field is ignored, so in a stream the order of the calls alone says which bytes belong to
    // which field.
    ByteWriter& operator[](OpField) { return out; }
    void insertRef(const Op& op, std::uint64_t base, const ActorMap& actorMap)
    {
        writeId(*this, OpField::Ref, op.ref, base, actorMap);
    }
    void deleteRef(const Op& op, std::uint64_t base, const ActorMap& actorMap)
    {
        writeId(*this, OpField::Ref, op.ref, base, actorMap);
    }
    void chars(const Op& op, std::uint64_t)
    {
        out.varint(op.chars.size());
        for (char32_t c : op.chars) {
            out.varint(c);
        }
    }
};

struct StreamIn {
    ByteReader& in;

    ByteReader& operator[](OpField) { return in; }
    // The column arguments have no meaning in a single stream; the limit comes from the least
    // number of bytes one item takes.
    std::size_t count(OpField, OpField, std::size_t minBytes) { return in.count(minBytes); }
    OpId insertRef(OpId, std::uint64_t base, std::span<const std::uint32_t> actorMap)
    {
        return readId(*this, OpField::Ref, base, actorMap);
    }
    OpId deleteRef(std::uint64_t base, std::span<const std::uint32_t> actorMap)
    {
        return readId(*this, OpField::Ref, base, actorMap);
    }
    std::u32string chars(OpId, std::uint64_t)
    {
        const std::size_t n = in.count(1);
        if (n == 0) {
            throw DocumentError("empty insert");
        }
        std::u32string out(n, U'\0');
        for (auto& c : out) {
            c = checkedChar(in.varint());
        }
        return out;
    }
};

// In columns, the elements inserts follow and deletes start at are written as distances
// from the last element the op before touched (edits cluster where the cursor is), and an
// insert that follows the element the state shows before it says so in one code.
struct ColumnsOut {
    ColumnWriter& columns;
    ColumnContext& context;
    std::uint32_t author;

    // Fields that share a column are told apart only by their order in it: predecessors, mark ends
    // and, without a place model, text places all go through Ref.
    ByteWriter& operator[](OpField f) { return columns[static_cast<std::size_t>(f)]; }
    // Passes shown along so that the model sees the same kind and flag on both sides.
    // ColumnsIn::place must be called with equal arguments at the same point for the decoder to
    // stay in step.
    void place(OpKind kind, bool shown, std::uint64_t code)
    {
        if (context.places != nullptr) {
            context.places->write(*context.placesOut, kind, shown, code);
        } else {
            (*this)[OpField::Ref].varint(code);
        }
    }
    void insertRef(const Op& op, std::uint64_t base, const ActorMap& actorMap)
    {
        const auto before = context.known.before(op.obj, {base, author});
        // An empty optional equals no ref, not even a null one, so code 0 is written only when
        // there is a known neighbour. No actor follows, as the reader gets the whole id from its
        // own lookup.
        if (before == op.ref) {
            place(OpKind::InsertText, true, 0);
            return;
        }
        // Code 0 is taken by the case above, so a null ref becomes 1 and distances start at 2.
        // They count from the cursor the op before left, which is moved only afterwards, in chars.
        place(OpKind::InsertText, before.has_value(), idCode(op.ref, context.cursor, 1));
        writeActor(*this, op.ref, actorMap);
    }
    void deleteRef(const Op& op, std::uint64_t, const ActorMap& actorMap)
    {
        place(OpKind::DeleteElems, false, idCode(op.ref, context.cursor, 0));
        writeActor(*this, op.ref, actorMap);
        context.cursor = op.ref.counter;
    }
    void chars(const Op& op, std::uint64_t base)
    {
        (*this)[OpField::Length].varint(op.chars.size());
        // The k-th character belongs to the element {base + k, author}. Length still counts the
        // ones left out here, which is how the reader knows how many ids to look up.
        for (std::size_t k = 0; k < op.chars.size(); ++k) {
            if (!context.known.at(op.obj, {base + k, author})) {
                (*this)[OpField::Chars].varint(op.chars[k]);
            }
        }
        // The cursor ends on the last element inserted: three characters from base 20 leave it at
        // 22.
        context.cursor = base + op.chars.size() - 1;
    }
};

struct ColumnsIn {
    ColumnReader& columns;
    ColumnContext& context;
    std::uint32_t author;

    ByteReader& operator[](OpField f) { return columns[static_cast<std::size_t>(f)]; }
    // Measured against the column that holds one entry per item, not against a number of bytes,
    // since an item's fields are spread over several columns.
    std::size_t count(OpField field, OpField per, std::size_t)
    {
        return columns.count(static_cast<std::size_t>(field), static_cast<std::size_t>(per));
    }
    std::uint64_t place(OpKind kind, bool shown)
    {
        return context.places != nullptr ? context.places->read(*context.placesIn, kind, shown)
                                         : (*this)[OpField::Ref].varint();
    }
    OpId insertRef(OpId obj, std::uint64_t base, std::span<const std::uint32_t> actorMap)
    {
        const auto ref = context.known.before(obj, {base, author});
        const std::uint64_t code = place(OpKind::InsertText, ref.has_value());
        if (code > 0) {
            return readIdCode(*this, code - 1, context.cursor, actorMap);
        }
        // Code 0 refers to the neighbour found by the lookup. If there is none, the input does not
        // match the known characters it is being read against.
        if (!ref) {
            throw DocumentError("insert placed by an element the state does not show");
        }
        return *ref;
    }
    OpId deleteRef(std::uint64_t, std::span<const std::uint32_t> actorMap)
    {
        const OpId ref = readIdCode(*this, place(OpKind::DeleteElems, false), context.cursor, actorMap);
        // Must move exactly as in ColumnsOut::deleteRef. A null ref gets this far too; readDelete
        // turns it down.
        context.cursor = ref.counter;
        return ref;
    }
    // Grown as characters are found rather than sized by the stated length: each one
    // either is a known one, which an insert names once, or takes a byte of the column.
    std::u32string chars(OpId obj, std::uint64_t base)
    {
        const std::uint64_t n = (*this)[OpField::Length].varint();
        if (n == 0 || n > OpId::kMaxCounter) {
            throw DocumentError(n == 0 ? "empty insert" : "insert too long");
        }
        std::u32string out;
        for (std::uint64_t k = 0; k < n; ++k) {
            const auto c = context.known.at(obj, {base + k, author});
            // A known character takes nothing from the column. Reading one for it would shift the
            // characters of the inserts that follow.
            out.push_back(c ? *c : checkedChar((*this)[OpField::Chars].varint()));
        }
        context.cursor = base + n - 1;
        return out;
    }
};

template <typename Out>
void writePred(Out& out, const std::vector<OpId>& pred, std::uint64_t base, const ActorMap& actorMap)
{
    out[OpField::Pred].varint(pred.size());
    for (const auto& p : pred) {
        writeId(out, OpField::Ref, p, base, actorMap);
    }
}

template <typename In>
std::vector<OpId> readPred(In& in, std::uint64_t base, std::span<const std::uint32_t> actorMap)
{
    const std::size_t n = in.count(OpField::Pred, OpField::Ref, 1);
    DocumentCaps::check(n, DocumentCaps::kPredecessors, "values under one key");
    std::vector<OpId> pred;
    // The count comes from the input, so the first allocation is capped; longer lists grow as
    // their ids are decoded.
    pred.reserve(std::min(n, kReserveAtMost));
    for (std::size_t i = 0; i < n; ++i) {
        const OpId p = readId(in, OpField::Ref, base, actorMap);
        if (p.isNull()) {
            throw DocumentError("null predecessor");
        }
        pred.push_back(p);
    }
    return pred;
}

template <typename Out>
void writeOpTo(Out& out, const Op& op, std::uint64_t base, const ActorMap& actorMap, OpId& lastObj)
{
    // The kind goes first because readOpFrom chooses the remaining fields by it. In the stream
    // form the order below is also part of what a change's hash covers, so moving a field would
    // change hashes.
    out[OpField::Kind].byte(static_cast<std::uint8_t>(op.kind));
    writeObj(out, op.obj, base, actorMap, lastObj);
    switch (op.kind) {
    case OpKind::Put:
        out[OpField::Key].string(op.key);
        writePred(out, op.pred, base, actorMap);
        writeScalar(out[OpField::Value], op.value);
        break;
    case OpKind::PutObject:
        out[OpField::Key].string(op.key);
        writePred(out, op.pred, base, actorMap);
        out[OpField::Value].byte(static_cast<std::uint8_t>(op.type));
        break;
    case OpKind::DeleteKey:
        out[OpField::Key].string(op.key);
        writePred(out, op.pred, base, actorMap);
        break;
    case OpKind::InsertText:
        // The place must come before the characters, because chars moves the cursor that the place
        // is measured from.
        out.insertRef(op, base, actorMap);
        out.chars(op, base);
        break;
    case OpKind::InsertValue:
        writeId(out, OpField::Ref, op.ref, base, actorMap);
        writeScalar(out[OpField::Value], op.value);
        break;
    case OpKind::InsertObject:
        writeId(out, OpField::Ref, op.ref, base, actorMap);
        out[OpField::Value].byte(static_cast<std::uint8_t>(op.type));
        break;
    case OpKind::DeleteElems:
        out.deleteRef(op, base, actorMap);
        out[OpField::Count].varint(op.count);
        out[OpField::Flag].byte(op.descending ? 1 : 0);
        break;
    case OpKind::Mark:
        writeId(out, OpField::Ref, op.ref, base, actorMap);
        writeId(out, OpField::Ref, op.refEnd, base, actorMap);
        out[OpField::Key].string(op.key);
        writeScalar(out[OpField::Value], op.value);
        break;
    }
}

// Expects op.ref to have been read already, as the range is checked from there.
template <typename In>
void readDelete(In& in, Op& op)
{
    const std::uint64_t n = in[OpField::Count].varint();
    const std::uint8_t dir = in[OpField::Flag].byte();
    // A single element has no direction, so a count of 1 with the descending flag is refused,
    // leaving one way to write it. The upper limit on n is needed before the cast to 32 bits.
    if (op.ref.isNull() || n == 0 || n > UINT32_MAX || dir > 1 || (n == 1 && dir == 1)) {
        throw DocumentError("invalid delete");
    }
    op.count = static_cast<std::uint32_t>(n);
    op.descending = dir == 1;
    // The n counters run down or up from ref and must stay within 1 to kMaxCounter. Descending
    // from 5, a count of 5 ends at 1 and passes (5 > 4), while 6 would reach 0 and fails.
    const bool fits = op.descending ? op.ref.counter > n - 1 : op.ref.counter + (n - 1) <= OpId::kMaxCounter;
    if (!fits) {
        throw DocumentError("invalid delete");
    }
}

template <typename In>
Op readOpFrom(In& in, std::uint64_t base, std::span<const std::uint32_t> actorMap, OpId& lastObj)
{
    Op op;
    const std::uint8_t kind = in[OpField::Kind].byte();
    // Checked before the cast, so the switch below works only on values from 1 to 8.
    if (kind < 1 || kind > 8) {
        throw DocumentError("unknown op kind");
    }
    op.kind = static_cast<OpKind>(kind);
    op.obj = readObj(in, base, actorMap, lastObj);
    switch (op.kind) {
    case OpKind::Put:
        op.key = in[OpField::Key].string();
        op.pred = readPred(in, base, actorMap);
        op.value = readScalar(in[OpField::Value]);
        break;
    case OpKind::PutObject:
        op.key = in[OpField::Key].string();
        op.pred = readPred(in, base, actorMap);
        op.type = readType(in[OpField::Value]);
        break;
    case OpKind::DeleteKey:
        op.key = in[OpField::Key].string();
        op.pred = readPred(in, base, actorMap);
        break;
    case OpKind::InsertText:
        op.ref = in.insertRef(op.obj, base, actorMap);
        op.chars = in.chars(op.obj, base);
        break;
    case OpKind::InsertValue:
        op.ref = readId(in, OpField::Ref, base, actorMap);
        op.value = readScalar(in[OpField::Value]);
        break;
    case OpKind::InsertObject:
        op.ref = readId(in, OpField::Ref, base, actorMap);
        op.type = readType(in[OpField::Value]);
        break;
    case OpKind::DeleteElems:
        op.ref = in.deleteRef(base, actorMap);
        readDelete(in, op);
        break;
    case OpKind::Mark:
        op.ref = readId(in, OpField::Ref, base, actorMap);
        op.refEnd = readId(in, OpField::Ref, base, actorMap);
        op.key = in[OpField::Key].string();
        op.value = readScalar(in[OpField::Value]);
        // Both ends of a mark must name an element; the null id, which readId lets through, is
        // refused here.
        if (op.ref.isNull() || op.refEnd.isNull()) {
            throw DocumentError("invalid mark");
        }
        break;
    }
    return op;
}

template <typename Out>
void writeOpsTo(Out& out, std::span<const Op> ops, std::uint64_t startOp, const ActorMap& actorMap, OpId& lastObj)
{
    out[OpField::Ops].varint(ops.size());
    std::uint64_t base = startOp;
    for (const auto& op : ops) {
        writeOpTo(out, op, base, actorMap, lastObj);
        // With startOp 10 and widths 3 and 1, the ops are written against 10 and 13, and 14 is the
        // next free counter. The reader repeats the same sum from the ops it decodes.
        base += op.width();
    }
}

template <typename In>
std::vector<Op> readOpsFrom(In& in, std::uint64_t startOp, std::span<const std::uint32_t> actorMap, OpId& lastObj)
{
    // In a stream an op takes at least two bytes, its kind and its object code; in columns the
    // Kind column sets the limit.
    const std::size_t n = in.count(OpField::Ops, OpField::Kind, 2);
    DocumentCaps::check(n, DocumentCaps::kOpsPerChange, "ops in one change");
    std::vector<Op> ops;
    ops.reserve(std::min(n, kReserveAtMost));
    std::uint64_t base = startOp;
    for (std::size_t i = 0; i < n; ++i) {
        ops.push_back(readOpFrom(in, base, actorMap, lastObj));
        base += ops.back().width();
        // Checked after each op, so no later op in the list is decoded against a base beyond the
        // counter range.
        if (base > OpId::kMaxCounter) {
            throw DocumentError("op counter out of range");
        }
    }
    return ops;
}

} // namespace

// Writes no count in front, unlike writeOps, so the reader has to know that exactly one op
// follows.
void writeOp(ByteWriter& out, const Op& op, std::uint64_t base, const ActorMap& actorMap, OpId& lastObj)
{
    StreamOut stream{out};
    writeOpTo(stream, op, base, actorMap, lastObj);
}

Op readOp(ByteReader& in, std::uint64_t base, std::span<const std::uint32_t> actorMap, OpId& lastObj)
{
    StreamIn stream{in};
    return readOpFrom(stream, base, actorMap, lastObj);
}

void writeOps(ByteWriter& out, std::span<const Op> ops, std::uint64_t startOp, const ActorMap& actorMap,
              OpId& lastObj)
{
    StreamOut stream{out};
    writeOpsTo(stream, ops, startOp, actorMap, lastObj);
}

std::vector<Op> readOps(ByteReader& in, std::uint64_t startOp, std::span<const std::uint32_t> actorMap,
                        OpId& lastObj)
{
    StreamIn stream{in};
    return readOpsFrom(stream, startOp, actorMap, lastObj);
}

void writeOps(ColumnWriter& out, const std::vector<Op>& ops, std::uint64_t startOp, std::uint32_t author,
              const ActorMap& actorMap, ColumnContext& context)
{
    ColumnsOut columns{out, context, author};
    // The context's own lastObj is handed over by reference, so it carries on into the next
    // change. Changes must be read back in the order they were written, with a context that
    // started out the same.
    writeOpsTo(columns, ops, startOp, actorMap, context.lastObj);
}

std::vector<Op> readOps(ColumnReader& in, std::uint64_t startOp, std::uint32_t author,
                        std::span<const std::uint32_t> actorMap, ColumnContext& context)
{
    ColumnsIn columns{in, context, author};
    return readOpsFrom(columns, startOp, actorMap, context.lastObj);
}

} // namespace tf::crdt::ChangeCodec
