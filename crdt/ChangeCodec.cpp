#include "crdt/ChangeCodec.h"

#include "crdt/DocumentError.h"

#include <algorithm>
#include <bit>

namespace tf::crdt::ChangeCodec {

namespace {

constexpr std::uint8_t kNull = 0, kFalse = 1, kTrue = 2, kInt = 3, kDouble = 4, kString = 5;

// An id as a code: codes below `reserved` mean something else to the caller, then the null
// id, then the zigzag distance back from base, followed by the actor.
void writeId(ByteWriter& out, OpId id, std::uint64_t base, const ActorMap& actorMap, std::uint64_t reserved = 0)
{
    if (id.isNull()) {
        out.varint(reserved);
        return;
    }
    const auto delta = static_cast<std::int64_t>(base) - static_cast<std::int64_t>(id.counter);
    out.varint(((static_cast<std::uint64_t>(delta) << 1) ^ static_cast<std::uint64_t>(delta >> 63)) + reserved + 1);
    out.varint(actorMap(id.actor));
}

OpId readIdCode(ByteReader& in, std::uint64_t code, std::uint64_t base, std::span<const std::uint32_t> actorMap)
{
    if (code == 0) {
        return {};
    }
    const std::uint64_t z = code - 1;
    const auto delta = static_cast<std::int64_t>((z >> 1) ^ (~(z & 1) + 1));
    const auto b = static_cast<std::int64_t>(base);
    if (delta > b - 1 || delta < b - static_cast<std::int64_t>(OpId::kMaxCounter)) {
        throw DocumentError("op id out of range");
    }
    const std::uint64_t actor = in.varint();
    if (actor >= actorMap.size()) {
        throw DocumentError("unknown actor");
    }
    return {static_cast<std::uint64_t>(b - delta), actorMap[actor]};
}

OpId readId(ByteReader& in, std::uint64_t base, std::span<const std::uint32_t> actorMap)
{
    return readIdCode(in, in.varint(), base, actorMap);
}

// An op's object: code 0 when it is the previous op's object.
void writeObj(ByteWriter& out, OpId obj, std::uint64_t base, const ActorMap& actorMap, OpId& lastObj)
{
    if (obj == lastObj) {
        out.varint(0);
        return;
    }
    lastObj = obj;
    writeId(out, obj, base, actorMap, 1);
}

OpId readObj(ByteReader& in, std::uint64_t base, std::span<const std::uint32_t> actorMap, OpId& lastObj)
{
    const std::uint64_t code = in.varint();
    if (code == 0) {
        return lastObj;
    }
    const OpId obj = readIdCode(in, code - 1, base, actorMap);
    if (obj == lastObj) {
        throw DocumentError("object repeated in full");
    }
    lastObj = obj;
    return obj;
}

} // namespace

void writeScalar(ByteWriter& out, const Scalar& value)
{
    if (std::holds_alternative<std::nullptr_t>(value)) {
        out.byte(kNull);
    } else if (const bool* b = std::get_if<bool>(&value)) {
        out.byte(*b ? kTrue : kFalse);
    } else if (const auto* i = std::get_if<std::int64_t>(&value)) {
        out.byte(kInt);
        out.signedVarint(*i);
    } else if (const double* d = std::get_if<double>(&value)) {
        out.byte(kDouble);
        out.fixed64(std::bit_cast<std::uint64_t>(*d));
    } else {
        out.byte(kString);
        out.string(std::get<std::string>(value));
    }
}

Scalar readScalar(ByteReader& in)
{
    switch (in.byte()) {
    case kNull:
        return nullptr;
    case kFalse:
        return false;
    case kTrue:
        return true;
    case kInt:
        return in.signedVarint();
    case kDouble:
        return std::bit_cast<double>(in.fixed64());
    case kString:
        return in.string();
    default:
        throw DocumentError("unknown value type");
    }
}

ObjType readType(ByteReader& in)
{
    const std::uint8_t t = in.byte();
    if (t < 1 || t > 3) {
        throw DocumentError("unknown object type");
    }
    return static_cast<ObjType>(t);
}

namespace {

void writePred(ByteWriter& out, const std::vector<OpId>& pred, std::uint64_t base, const ActorMap& actorMap)
{
    out.varint(pred.size());
    for (const auto& p : pred) {
        writeId(out, p, base, actorMap);
    }
}

std::vector<OpId> readPred(ByteReader& in, std::uint64_t base, std::span<const std::uint32_t> actorMap)
{
    const std::size_t n = in.count(1);
    std::vector<OpId> pred;
    pred.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const OpId p = readId(in, base, actorMap);
        if (p.isNull()) {
            throw DocumentError("null predecessor");
        }
        pred.push_back(p);
    }
    return pred;
}

bool validScalarValue(std::uint64_t c)
{
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

} // namespace

void writeOp(ByteWriter& out, const Op& op, std::uint64_t base, const ActorMap& actorMap, OpId& lastObj)
{
    out.byte(static_cast<std::uint8_t>(op.kind));
    writeObj(out, op.obj, base, actorMap, lastObj);
    switch (op.kind) {
    case OpKind::Put:
        out.string(op.key);
        writePred(out, op.pred, base, actorMap);
        writeScalar(out, op.value);
        break;
    case OpKind::PutObject:
        out.string(op.key);
        writePred(out, op.pred, base, actorMap);
        out.byte(static_cast<std::uint8_t>(op.type));
        break;
    case OpKind::DeleteKey:
        out.string(op.key);
        writePred(out, op.pred, base, actorMap);
        break;
    case OpKind::InsertText:
        writeId(out, op.ref, base, actorMap);
        out.varint(op.chars.size());
        for (char32_t c : op.chars) {
            out.varint(c);
        }
        break;
    case OpKind::InsertValue:
        writeId(out, op.ref, base, actorMap);
        writeScalar(out, op.value);
        break;
    case OpKind::InsertObject:
        writeId(out, op.ref, base, actorMap);
        out.byte(static_cast<std::uint8_t>(op.type));
        break;
    case OpKind::DeleteElems:
        writeId(out, op.ref, base, actorMap);
        out.varint(op.count);
        out.byte(op.descending ? 1 : 0);
        break;
    case OpKind::Mark:
        writeId(out, op.ref, base, actorMap);
        writeId(out, op.refEnd, base, actorMap);
        out.string(op.key);
        writeScalar(out, op.value);
        break;
    }
}

Op readOp(ByteReader& in, std::uint64_t base, std::span<const std::uint32_t> actorMap, OpId& lastObj)
{
    Op op;
    const std::uint8_t kind = in.byte();
    if (kind < 1 || kind > 8) {
        throw DocumentError("unknown op kind");
    }
    op.kind = static_cast<OpKind>(kind);
    op.obj = readObj(in, base, actorMap, lastObj);
    switch (op.kind) {
    case OpKind::Put:
        op.key = in.string();
        op.pred = readPred(in, base, actorMap);
        op.value = readScalar(in);
        break;
    case OpKind::PutObject:
        op.key = in.string();
        op.pred = readPred(in, base, actorMap);
        op.type = readType(in);
        break;
    case OpKind::DeleteKey:
        op.key = in.string();
        op.pred = readPred(in, base, actorMap);
        break;
    case OpKind::InsertText: {
        op.ref = readId(in, base, actorMap);
        const std::size_t n = in.count(1);
        if (n == 0) {
            throw DocumentError("empty insert");
        }
        op.chars.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint64_t c = in.varint();
            if (!validScalarValue(c)) {
                throw DocumentError("invalid character");
            }
            op.chars[i] = static_cast<char32_t>(c);
        }
        break;
    }
    case OpKind::InsertValue:
        op.ref = readId(in, base, actorMap);
        op.value = readScalar(in);
        break;
    case OpKind::InsertObject:
        op.ref = readId(in, base, actorMap);
        op.type = readType(in);
        break;
    case OpKind::DeleteElems: {
        op.ref = readId(in, base, actorMap);
        const std::uint64_t n = in.varint();
        const std::uint8_t dir = in.byte();
        if (op.ref.isNull() || n == 0 || n > UINT32_MAX || dir > 1 || (n == 1 && dir == 1)) {
            throw DocumentError("invalid delete");
        }
        op.count = static_cast<std::uint32_t>(n);
        op.descending = dir == 1;
        const bool fits = op.descending ? op.ref.counter > n - 1 : op.ref.counter + (n - 1) <= OpId::kMaxCounter;
        if (!fits) {
            throw DocumentError("invalid delete");
        }
        break;
    }
    case OpKind::Mark:
        op.ref = readId(in, base, actorMap);
        op.refEnd = readId(in, base, actorMap);
        op.key = in.string();
        op.value = readScalar(in);
        if (op.ref.isNull() || op.refEnd.isNull()) {
            throw DocumentError("invalid mark");
        }
        break;
    }
    return op;
}

void writeOps(ByteWriter& out, const std::vector<Op>& ops, std::uint64_t startOp, const ActorMap& actorMap,
              OpId& lastObj)
{
    out.varint(ops.size());
    std::uint64_t base = startOp;
    for (const auto& op : ops) {
        writeOp(out, op, base, actorMap, lastObj);
        base += op.width();
    }
}

std::vector<Op> readOps(ByteReader& in, std::uint64_t startOp, std::span<const std::uint32_t> actorMap,
                        OpId& lastObj)
{
    const std::size_t n = in.count(2);
    std::vector<Op> ops;
    ops.reserve(n);
    std::uint64_t base = startOp;
    for (std::size_t i = 0; i < n; ++i) {
        ops.push_back(readOp(in, base, actorMap, lastObj));
        base += ops.back().width();
        if (base > OpId::kMaxCounter) {
            throw DocumentError("op counter out of range");
        }
    }
    return ops;
}

std::vector<std::uint32_t> actorsOf(std::uint32_t author, const std::vector<Op>& ops)
{
    std::vector<std::uint32_t> out;
    const auto add = [&](OpId id) {
        if (!id.isNull() && id.actor != author) {
            out.push_back(id.actor);
        }
    };
    for (const auto& op : ops) {
        add(op.obj);
        add(op.ref);
        add(op.refEnd);
        for (const auto& p : op.pred) {
            add(p);
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    out.insert(out.begin(), author);
    return out;
}

std::vector<std::uint8_t> encode(const Change& change, const std::vector<Op>& ops, const std::vector<ActorId>& actors,
                                 const std::vector<ChangeHash>& depHashes)
{
    std::vector<std::uint32_t> used = actorsOf(change.actor, ops);
    std::sort(used.begin() + 1, used.end(), [&](std::uint32_t a, std::uint32_t b) { return actors[a] < actors[b]; });
    ByteWriter out;
    out.varint(used.size());
    for (auto a : used) {
        out.bytes(actors[a]);
    }
    out.varint(change.seq);
    out.varint(change.startOp);
    std::vector<ChangeHash> deps = depHashes;
    std::sort(deps.begin(), deps.end());
    out.varint(deps.size());
    for (const auto& d : deps) {
        out.bytes(d);
    }
    OpId lastObj;
    writeOps(out, ops, change.startOp, ActorMap::list(used), lastObj);
    return out.take();
}

Decoded decode(std::span<const std::uint8_t> bytes, const std::function<std::uint32_t(const ActorId&)>& actorIndex)
{
    ByteReader in(bytes);
    const std::size_t nActors = in.count(16);
    if (nActors == 0) {
        throw DocumentError("change without author");
    }
    std::vector<std::uint32_t> actorMap;
    actorMap.reserve(nActors);
    for (std::size_t i = 0; i < nActors; ++i) {
        ActorId a{};
        const auto b = in.bytes(16);
        std::copy(b.begin(), b.end(), a.begin());
        actorMap.push_back(actorIndex(a));
    }
    Decoded d;
    d.change.actor = actorMap[0];
    d.change.seq = in.varint();
    d.change.startOp = in.varint();
    if (d.change.seq == 0 || d.change.seq > OpId::kMaxCounter || d.change.startOp == 0
        || d.change.startOp > OpId::kMaxCounter) {
        throw DocumentError("invalid change header");
    }
    const std::size_t nDeps = in.count(32);
    d.depHashes.resize(nDeps);
    for (std::size_t i = 0; i < nDeps; ++i) {
        const auto b = in.bytes(32);
        std::copy(b.begin(), b.end(), d.depHashes[i].begin());
        // A repeated dependency would pass the canonical check but could never be saved.
        if (i > 0 && !(d.depHashes[i - 1] < d.depHashes[i])) {
            throw DocumentError("dependencies out of order or repeated");
        }
    }
    OpId lastObj;
    d.ops = readOps(in, d.change.startOp, actorMap, lastObj);
    d.change.width = Change::widthOf(d.ops);
    if (!in.atEnd()) {
        throw DocumentError("trailing bytes in change");
    }
    return d;
}

} // namespace tf::crdt::ChangeCodec
