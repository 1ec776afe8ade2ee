#pragma once

#include "crdt/ByteReader.h"
#include "crdt/ByteWriter.h"
#include "crdt/Change.h"
#include "crdt/ColumnReader.h"
#include "crdt/ColumnWriter.h"
#include "crdt/KnownChars.h"
#include "crdt/OpField.h"
#include "crdt/PlaceModel.h"
#include "crdt/RangeDecoder.h"
#include "crdt/RangeEncoder.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace tf::crdt::ChangeCodec {

// How the document's actor indices turn into the indices written: through a table indexed
// by the document's index, or by position in a short list (a change's own actors).
class ActorMap {
public:
    static ActorMap table(std::span<const std::uint32_t> written) { return ActorMap(written, true); }
    static ActorMap list(std::span<const std::uint32_t> actors) { return ActorMap(actors, false); }

    std::uint32_t operator()(std::uint32_t actor) const
    {
        if (table_) {
            return map_[actor];
        }
        for (std::uint32_t i = 0; i < map_.size(); ++i) {
            if (map_[i] == actor) {
                return i;
            }
        }
        return 0;
    }

private:
    ActorMap(std::span<const std::uint32_t> map, bool table) : map_(map), table_(table) {}
    std::span<const std::uint32_t> map_;
    bool table_;
};

// Ops are written with their ids relative to each op's own counter, so references to
// nearby elements stay one or two bytes, and an op on the same object as the op before it
// (lastObj, carried from change to change in a saved document) names it in one byte.
// actorMap turns the document's actor indices into the indices written; on reading, into
// the document's.
void writeOps(ByteWriter& out, std::span<const Op> ops, std::uint64_t startOp, const ActorMap& actorMap,
              OpId& lastObj);
std::vector<Op> readOps(ByteReader& in, std::uint64_t startOp, std::span<const std::uint32_t> actorMap,
                        OpId& lastObj);
// One op, its ids relative to base (the op's own counter).
void writeOp(ByteWriter& out, const Op& op, std::uint64_t base, const ActorMap& actorMap, OpId& lastObj);
Op readOp(ByteReader& in, std::uint64_t base, std::span<const std::uint32_t> actorMap, OpId& lastObj);
// What the ops of a saved history in columns are written against, carried from change to
// change: the characters the state holds, the last op's object, the last element an op
// touched; and, from format version 6, the model and coder where text inserts and deletes
// write their places (OpField::Places) instead of the column of ids.
struct ColumnContext {
    const KnownChars& known;
    OpId lastObj;
    std::uint64_t cursor = 0;
    PlaceModel* places = nullptr;
    RangeEncoder* placesOut = nullptr;
    RangeDecoder* placesIn = nullptr;
};

// A saved history's ops, each field into its own column (OpField). The characters known
// holds for the elements an insert makes (the author's ids from the op's counter on) are
// left out, and read back from there.
void writeOps(ColumnWriter& out, const std::vector<Op>& ops, std::uint64_t startOp, std::uint32_t author,
              const ActorMap& actorMap, ColumnContext& context);
std::vector<Op> readOps(ColumnReader& in, std::uint64_t startOp, std::uint32_t author,
                        std::span<const std::uint32_t> actorMap, ColumnContext& context);
// What each of those columns is compressed against: the characters column against the known
// ones.
std::array<std::span<const std::uint8_t>, kOpFieldCount> columnPrefixes(const KnownChars& known);

// A scalar as ops and saved states write it; reading throws DocumentError on an unknown tag.
void writeScalar(ByteWriter& out, const Scalar& value);
Scalar readScalar(ByteReader& in);
ObjType readType(ByteReader& in);

// Every actor the ops of a change by author name, the author first.
std::vector<std::uint32_t> actorsOf(std::uint32_t author, std::span<const Op> ops);

// The canonical encoding of a change (author, seq and startOp from change): its own actor
// table (author first, the others in byte order), seq, startOp, the dependencies' hashes in
// byte order, the ops. The hash of a change is the SHA-256 of exactly these bytes.
std::vector<std::uint8_t> encode(const Change& change, std::span<const Op> ops, const std::vector<ActorId>& actors,
                                 std::span<const ChangeHash> depHashes);
// The same into out, which is cleared first: a commit reuses one buffer.
void encode(ByteWriter& out, const Change& change, std::span<const Op> ops, const std::vector<ActorId>& actors,
            std::span<const ChangeHash> depHashes);

struct Decoded {
    Change change; // deps and encoded left empty; actor indices are the document's
    std::vector<Op> ops;
    std::vector<ChangeHash> depHashes;
};

// Reads one canonical change; actorIndex gives (or adds) the document's index of an actor.
// Throws DocumentError on anything malformed; the caller checks that the change encodes
// back to the same bytes.
Decoded decode(std::span<const std::uint8_t> bytes, const std::function<std::uint32_t(const ActorId&)>& actorIndex);

} // namespace tf::crdt::ChangeCodec
