#pragma once

#include "crdt/ByteWriter.h"
#include "crdt/ChangeGraph.h"
#include "crdt/CompactChange.h"
#include "crdt/HistoryCounts.h"
#include "crdt/KnownChars.h"
#include "crdt/LaterChanges.h"
#include "crdt/ObjId.h"
#include "crdt/OpField.h"
#include "crdt/OpSet.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace tf::crdt {

// What a Document holds; kept behind a pointer so that the actor table the op set refers
// to never moves.
struct DocumentState {
    // A change blob: "TFCH", version (1 byte), CRC-32 of the rest (4 bytes, little endian),
    // the number of changes, then each change's canonical encoding with its length before it.
    static constexpr std::uint8_t kBlobMagic[4] = {'T', 'F', 'C', 'H'};
    static constexpr std::uint8_t kBlobVersion = 1;
    // The same with each change in its compact form (CompactChange), what changesSince writes.
    static constexpr std::uint8_t kCompactBlobVersion = 3;
    // A whole history as a saved document: "TFCH", this version, CRC-32 of the rest, the body.
    static constexpr std::uint8_t kBodyBlobVersion = 2;
    // A saved document begins with these (then its version, CRC-32 and sections).
    static constexpr std::uint8_t kSavedMagic[4] = {'T', 'F', 'D', 'C'};
    // A saved state's columns: everything but the characters of texts, then those.
    static constexpr std::size_t kStateColumns = 2;
    // Saved formats from version 6 on code the places of text ops apart (OpField::Places);
    // versions 5 and 7 carry the changes made after loading beside the history (LaterChanges).
    static constexpr bool placed(std::uint8_t version) { return version >= 6; }
    static constexpr bool withLater(std::uint8_t version) { return version == 5 || version == 7; }
    static constexpr std::size_t historyColumns(std::uint8_t version)
    {
        return placed(version) ? kPlacedFieldCount : kOpFieldCount;
    }

    // Its graph writes the hashes it forgets again from here.
    DocumentState();
    DocumentState(const DocumentState&) = delete;
    DocumentState& operator=(const DocumentState&) = delete;

    std::vector<ActorId> actors;
    std::map<ActorId, std::uint32_t> actorIndex;
    std::vector<std::uint32_t> identity; // 0, 1, ...: reads ops written with the document's indices
    std::uint32_t self = 0;
    OpSet ops{actors};
    ChangeGraph graph;
    // The uncommitted change: its ops but the last written with the document's actor
    // indices, and the last one apart, which the next edit may still extend.
    Change pending;
    ByteWriter pendingOps;
    std::size_t pendingCount = 0;
    OpId pendingLastObj;
    std::optional<Op> pendingLast;
    std::uint64_t pendingStart = 0; // counter of pendingLast
    std::uint64_t nextCounter = 1;
    // Reused by commit, change after change.
    Heads depScratch;
    ByteWriter encodedScratch;
    ByteWriter keptScratch;

    // A document loaded from a saved state reads and edits that state at once; its history
    // is read, replayed and checked against the state only when first needed. Until then
    // graph holds only the changes committed since loading, the first of them depending on
    // the saved heads.
    struct UnreadHistory {
        std::uint8_t version = 0; // of the saved format
        // Where in the body loaded (loadedBody) its history section is, which is copied as
        // it is beside the changes made since (format version 4 on).
        std::size_t sectionAt = 0, sectionSize = 0; // the history section, encoding byte on
        std::size_t storedAt = 0, storedSize = 0;   // its bytes as saved: compressed or not
        bool compressed = false;
        std::size_t changes = 0; // as the history states (format version 3 on), later ones included
        // From format version 3 the history leaves out the characters the state holds, so
        // the state section as saved is kept too (edits since loading may have hidden some)
        // with where its op set begins in its first column.
        std::vector<std::uint8_t> state;
        std::size_t opsAt = 0;
        // Format version 5: the content of the section of changes saved beside the history
        // (LaterChanges), empty before.
        std::vector<std::uint8_t> later;
        // What the saved history's replay makes (maybe only bound), and what the edits since
        // loading add to it.
        HistoryCounts saved;
        HistoryCounts local;
        Heads heads;
        std::uint64_t maxClock = 0;
        bool refused = false;
    };
    std::optional<UnreadHistory> unread;
    // The body loaded, and (format version 4 on) its heads: while they are the heads, the
    // document is the one it holds, and it is saved as it is.
    std::vector<std::uint8_t> loadedBody;
    std::optional<Heads> loadedHeads;
    bool unchangedSinceLoading() const { return loadedHeads && heads() == *loadedHeads; }

    std::span<const std::uint8_t> unreadStored() const
    {
        return std::span(loadedBody).subspan(unread->storedAt, unread->storedSize);
    }
    std::span<const std::uint8_t> unreadSection() const
    {
        return std::span(loadedBody).subspan(unread->sectionAt, unread->sectionSize);
    }

    // Heads as a saved state lists them: count, then each, in byte order.
    static Heads readHeads(ByteReader& in);

    std::uint32_t addActor(const ActorId& actor);
    void removeActorsFrom(std::size_t count);

    OpId toOp(const ObjId& obj) const;
    // The op set's id of an object, reading the history first when the object is not in the
    // loaded state (a state holds only what the root reaches).
    OpId objectOp(const ObjId& obj);
    ObjId toObj(OpId id) const;
    Value toValue(const OpSet::Held& held) const;

    std::uint64_t maxClock() const { return unread ? std::max(unread->maxClock, graph.maxClock()) : graph.maxClock(); }
    std::size_t changeCount() const { return graph.size() + (unread ? unread->changes : 0); }
    // The current heads, also while the history is unread; throws DocumentError once a
    // history was refused.
    Heads heads() const;
    // Whether the changes since heads are all committed since loading, so that they can be
    // told without reading the history.
    bool knownSinceLoading(const Heads& heads) const;
    // Replays the saved changes in content (count, then each as a saved document holds them)
    // into the graph and the given op set, checking each op and hashing each change. With
    // known, the changes are in columns and leave out the characters known holds (format
    // version 3), with placed their text ops' places apart (version 6); without, each is
    // written whole (versions 1 and 2).
    void replayChanges(ByteReader& in, OpSet& into, const KnownChars* known, bool placed = false);
    // Checks a change's ops against into, applies them, hashes the change and adds it to the graph.
    void replayChange(Change c, const std::vector<Op>& ops, OpSet& into);
    // Replays changes saved beside a history (format version 5) on top of it.
    void replayLater(const LaterChanges& later, const Heads& base, OpSet& into);
    // Counts what the unread history makes, unpacking what loading only bound.
    HistoryCounts countHistory() const;
    // Throws DocumentError when op, made before the history is read, would take its replay
    // past the caps; notes what it makes.
    void checkMade(const Op& op);
    // Reads an unread history: replays it, then the uncommitted ops, and compares the
    // outcome with the state. Throws DocumentError, now and on every later call, when they
    // differ or the history is malformed.
    void readHistory();

    OpId nextId();
    // Applies a local op and adds it to the pending change, extending its last run when it can;
    // a change that holds as many ops as a change may is committed first.
    void record(Op op);
    bool extendLast(const Op& op);
    void commit();
    std::vector<ChangeHash> depHashes(const Change& change) const;
    // A committed change's ops, read back from what the graph keeps.
    std::vector<Op> opsOf(std::uint32_t change) const;
    // Adds a change to into with its ops as a graph keeps them; a committed change's
    // canonical encoding written again from there (the bytes its hash was taken of).
    void keep(ChangeGraph& into, const Change& change, std::span<const Op> ops);
    std::vector<std::uint8_t> canonical(std::uint32_t change) const;
    // What a compact change needs of a committed change beyond its canonical encoding.
    CompactChange::Sending sending(std::uint32_t change) const;
    // A change blob of the given changes, in the given order, each in compact form: a change
    // must come after those it depends on.
    std::vector<std::uint8_t> encodeChanges(std::span<const std::uint32_t> changes) const;
};

} // namespace tf::crdt
