/*
 * Converts a change and its ops to bytes and back. The layout is the actor list with the author
 * first, then the sequence number, the first op counter, the sorted dependency hashes and the ops.
 * encode() puts actors and dependencies in an order that does not depend on the document's
 * indices, and decode() reads the parts in the same sequence, throwing DocumentError when one of
 * its checks fails. Both directions have to be changed together.
 */
#include "crdt/ChangeCodec.h"

#include "crdt/DocumentError.h"

#include <algorithm>
#include <bit>

namespace tf::crdt::ChangeCodec {

namespace {

// These tags are part of the written bytes, so renumbering one would make existing data read back
// as another type.
constexpr std::uint8_t kNull = 0, kFalse = 1, kTrue = 2, kInt = 3, kDouble = 4, kString = 5;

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
        // Copies the exact bits, so negative zero and NaN payloads survive the round trip.
        out.fixed64(std::bit_cast<std::uint64_t>(*d));
    } else {
        // Whatever is left is taken to be a string; a new alternative in Scalar needs its own
        // branch above, or std::get throws.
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
    // Checked before the cast, so no value outside 1 to 3 becomes an ObjType.
    if (t < 1 || t > 3) {
        throw DocumentError("unknown object type");
    }
    return static_cast<ObjType>(t);
}

std::array<std::span<const std::uint8_t>, kOpFieldCount> columnPrefixes(const KnownChars& known)
{
    std::array<std::span<const std::uint8_t>, kOpFieldCount> prefixes{};
    // The entry is a view, so the dictionary's bytes must outlive the result; the other fields
    // keep empty prefixes.
    prefixes[static_cast<std::size_t>(OpField::Chars)] = known.dictionary();
    return prefixes;
}

// Lists the actors a change refers to, each once, with the author first even if no op names it.
// With author 2 and ops naming 5, 0, 2 and 5, the result is 2, 0, 5.
std::vector<std::uint32_t> actorsOf(std::uint32_t author, std::span<const Op> ops)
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
    // unique() drops only neighbouring repeats, so the sort has to come first.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    out.insert(out.begin(), author);
    return out;
}

std::vector<std::uint8_t> encode(const Change& change, std::span<const Op> ops, const std::vector<ActorId>& actors,
                                 std::span<const ChangeHash> depHashes)
{
    ByteWriter out;
    encode(out, change, ops, actors, depHashes);
    return out.take();
}

void encode(ByteWriter& out, const Change& change, std::span<const Op> ops, const std::vector<ActorId>& actors,
            std::span<const ChangeHash> depHashes)
{
    std::vector<std::uint32_t> used = actorsOf(change.actor, ops);
    // Reorders by actor ID, because indices are local to a document and would give other bytes
    // elsewhere. The author stays in front, where decode() expects it.
    std::sort(used.begin() + 1, used.end(), [&](std::uint32_t a, std::uint32_t b) { return actors[a] < actors[b]; });
    // Whatever the writer held is discarded, but its capacity remains for reuse.
    out.buffer().clear();
    // Room for the header and a keystroke's ops, which is most changes, in one go.
    out.buffer().reserve(used.size() * 16 + depHashes.size() * 32 + 32);
    out.varint(used.size());
    for (auto a : used) {
        out.bytes(actors[a]);
    }
    out.varint(change.seq);
    out.varint(change.startOp);
    out.varint(depHashes.size());
    // Sorted input, including none or one hash, skips the copy; both branches write the same
    // order. Repeats are not removed, and decode() refuses them.
    if (std::is_sorted(depHashes.begin(), depHashes.end())) {
        for (const auto& d : depHashes) {
            out.bytes(d);
        }
    } else {
        std::vector<ChangeHash> deps(depHashes.begin(), depHashes.end());
        std::sort(deps.begin(), deps.end());
        for (const auto& d : deps) {
            out.bytes(d);
        }
    }
    // Starts out null for each change, as in decode(), so both sides begin the ops from the same
    // state.
    OpId lastObj;
    writeOps(out, ops, change.startOp, ActorMap::list(used), lastObj);
}

Decoded decode(std::span<const std::uint8_t> bytes, const std::function<std::uint32_t(const ActorId&)>& actorIndex)
{
    ByteReader in(bytes);
    // Each actor takes 16 bytes, so the count is limited by the data before reserve() uses it.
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
        // Maps a position in the change's list to the caller's index. This runs before the later
        // checks, so actorIndex may have been called for a change that is then refused.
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
    // The width is not in the bytes but is computed from the ops. The hash and the dependency
    // indices keep their defaults here; the caller gets depHashes instead.
    d.change.width = Change::widthOf(d.ops);
    // Leftover bytes are refused, so the input must be exactly one change.
    if (!in.atEnd()) {
        throw DocumentError("trailing bytes in change");
    }
    return d;
}

} // namespace tf::crdt::ChangeCodec
