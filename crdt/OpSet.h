#pragma once

#include "crdt/ByteReader.h"
#include "crdt/ByteWriter.h"
#include "crdt/ChangeHash.h"
#include "crdt/DocumentCaps.h"
#include "crdt/IdRanges.h"
#include "crdt/Mark.h"
#include "crdt/Op.h"
#include "crdt/Sequence.h"
#include "crdt/Value.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tf::crdt {

// The current state of a document's objects, built by applying ops in causal order.
// Ops from outside are first checked (check) against the state plus what the ops checked
// before them would make; applying a checked op cannot fail.
class OpSet {
public:
    // What checked ops would make, before they are applied.
    struct Pending {
        std::unordered_map<std::uint64_t, ObjType> objects;
        std::unordered_map<std::uint64_t, IdRanges> elems; // object key -> its elements
        std::uint64_t shown = 0; // elements the checked ops insert
        std::uint64_t values = 0;
        std::uint64_t marks = 0;
    };

    // A value as the op set holds it: a scalar, or the object the op id made.
    struct Held {
        OpId id;
        std::optional<ObjType> object;
        Scalar value;
    };

    explicit OpSet(const std::vector<ActorId>& actors);

    // Throws DocumentError when the op does not fit the state. With pending, what the op
    // would make is noted there for the ops checked after it; without, the op is applied
    // right after its check.
    void check(const Op& op, OpId id, Pending* pending) const;
    void apply(const Op& op, OpId id);
    // Throws DocumentError when the op would take the document past its caps (DocumentCaps).
    void checkRoom(const Op& op, Pending* pending) const;
    // Throws DocumentError when the document is past its caps (changes from outside are not
    // held to the cap of runs as they arrive).
    void checkCaps() const;
    // A history read again may cut its runs where chunks end otherwise than the document
    // that saved it did: its replay is held to twice the cap of runs.
    void replaying() { runCap_ = 2 * DocumentCaps::kRuns; }
    std::size_t objectCount() const { return objects_.size(); }
    bool has(OpId obj) const { return objects_.contains(obj.key()); }
    // The objects the root reaches through the values its keys hold and the values of visible
    // list elements, by key, the root first: what a saved state holds.
    std::vector<std::uint64_t> reachable() const;


    bool less(OpId a, OpId b) const;
    ObjType typeOf(OpId obj) const;

    std::optional<Held> get(OpId map, std::string_view key) const;
    std::vector<std::string> keys(OpId map) const;
    // The ids of the values a key holds now: what a new write to the key replaces.
    std::vector<OpId> current(OpId map, std::string_view key) const;
    std::vector<Held> values(OpId list) const;
    std::u32string text(OpId text) const;
    std::size_t length(OpId seq) const;
    std::vector<Mark> marks(OpId text) const;
    Sequence& sequence(OpId seq);
    const Sequence& sequence(OpId seq) const;
    // Calls f(id, sequence) for every text object, or every one the root reaches, in no
    // particular order.
    template <typename F>
    void forEachText(F&& f, bool reachableOnly) const
    {
        const auto each = [&](std::uint64_t key, const Object& obj) {
            if (obj.type == ObjType::Text) {
                f(OpId::fromKey(key), *obj.seq);
            }
        };
        if (reachableOnly) {
            for (auto key : reachable()) {
                each(key, objects_.at(key));
            }
            return;
        }
        for (const auto& [key, obj] : objects_) {
            each(key, obj);
        }
    }

    // The state a reader and a local editor need, without history: every object, map
    // values, the visible elements of sequences (and the hidden ones a mark ends on), list
    // values, marks. readState fills an op set that holds only the root from a state saved
    // by the given format version; it throws DocumentError on anything malformed or
    // inconsistent.
    // actorMap turns the op set's actor indices into the ones written. The characters of
    // texts go to text, apart (format version 2 had them inline: text is in again).
    // Both refuse a state past the caps (DocumentCaps), writing refuses before anything is
    // kept, reading before room is made for the items a count claims.
    void writeState(ByteWriter& out, ByteWriter& text, std::span<const std::uint32_t> actorMap) const;
    void readState(ByteReader& in, ByteReader& text, std::size_t actorCount, std::uint8_t version);
    // Whether other reads the same: the objects the root reaches, their values, visible
    // elements with their ids, marks.
    bool readsLike(const OpSet& other) const;
    void replaceWith(OpSet&& other)
    {
        objects_ = std::move(other.objects_);
        counts_ = other.counts_;
    }

private:
    struct MarkOp {
        OpId id;
        std::uint64_t start;
        std::uint64_t end;
        std::string name;
        Scalar value;
    };
    struct Object {
        ObjType type = ObjType::Map;
        std::map<std::string, std::vector<Held>, std::less<>> entries; // map
        std::unique_ptr<Sequence> seq;                                     // list, text
        std::vector<Held> values;                                          // list elements
        std::vector<MarkOp> marks;                                         // text
    };

    // What the document's memory grows with, against the caps: as ops apply, and as a saved
    // state is written or read.
    struct Counts {
        std::uint64_t runs = 0;
        std::uint64_t shown = 0;
        std::uint64_t values = 0;
        std::uint64_t marks = 0;
        void addRuns(std::uint64_t n);
        void addShown(std::uint64_t n);
        void addValues(std::uint64_t n);
        void addMarks(std::uint64_t n);
    };

    ObjType checkedType(OpId obj, const Pending* pending) const;
    // Whether first .. first + count - 1 are all elements of the object, made or pending.
    bool hasElems(OpId obj, OpId first, std::uint64_t count, const Pending* pending) const;
    void create(OpId id, ObjType type);
    void applyMapOp(Object& obj, const Op& op, OpId id);
    void applyTo(Object& obj, const Op& op, OpId id);
    // The part of the counts that applying op to obj can change.
    static Counts countsOf(const Object& obj, const Op& op);
    const Object& object(OpId id, ObjType type) const;
    const Object& seqObject(OpId id) const;
    void writeObject(ByteWriter& out, ByteWriter& text, const Object& obj, std::span<const std::uint32_t> actorMap,
                     Counts& count) const;
    void readObject(ByteReader& in, ByteReader& text, Object& obj, std::size_t actorCount, std::uint8_t version,
                    Counts& count);

    const std::vector<ActorId>& actors_;
    std::unordered_map<std::uint64_t, Object> objects_;
    Counts counts_;
    std::size_t runCap_ = DocumentCaps::kRuns;
};

} // namespace tf::crdt
