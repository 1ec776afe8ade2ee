#pragma once

#include "crdt/Change.h"
#include "crdt/OpId.h"
#include "crdt/PackedBytes.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace tf::crdt {

// The history of a document: its changes in an order where every change comes after its
// dependencies and after its author's previous change, found by hash and by (actor, seq).
//
// Changes are kept in runs: a change by the author of the one before it, depending on that
// one alone and counting on from it (a page typed one change a keystroke is one run) keeps
// a byte for the op ids it takes and one for the size of its ops, and nothing else; its
// author, seq, dependencies and first counter follow from the run. Its ops are bytes in one
// shared arena (written with the document's actor indices, a few bytes an op). Its
// canonical encoding is written again from these when it is sent.
//
// A graph given a hasher keeps only the hashes of its heads and of its latest changes until
// something searches by hash or asks an older one; then the hasher writes the others again,
// oldest first (each depends on those before it), and the graph keeps all from then on, in an
// open-addressed index of change numbers filled when a search needs it. A graph without a
// hasher keeps every hash.
class ChangeGraph {
public:
    // A change's hash from its canonical encoding; it may ask the hashes of earlier changes.
    using Hasher = std::function<ChangeHash(std::uint32_t change)>;

    // A hash's first bytes, for tables of hashes; they are as random as the rest.
    struct HashOf {
        std::size_t operator()(const ChangeHash& h) const
        {
            std::size_t v;
            std::memcpy(&v, h.data(), sizeof v);
            return v;
        }
    };

    // A change's dependencies: a span of the shared list, or the change before it in its run.
    class Deps {
    public:
        Deps(std::span<const std::uint32_t> listed) : listed_(listed) {}
        explicit Deps(std::uint32_t previous) : previous_(previous), implied_(true) {}
        const std::uint32_t* begin() const { return implied_ ? &previous_ : listed_.data(); }
        const std::uint32_t* end() const { return begin() + size(); }
        std::size_t size() const { return implied_ ? 1 : listed_.size(); }
        bool empty() const { return size() == 0; }

    private:
        std::span<const std::uint32_t> listed_;
        std::uint32_t previous_ = 0;
        bool implied_ = false;
    };

    // Call on an empty graph.
    void forgetOldHashes(Hasher hasher);
    // Writes the forgotten hashes again and keeps every hash from now on.
    void keepAllHashes() const;

    std::size_t size() const { return count_; }
    ChangeHash hash(std::uint32_t change) const;
    std::uint32_t actor(std::uint32_t change) const { return runs_[runOf(change)].actor; }
    std::uint64_t seq(std::uint32_t change) const;
    std::uint64_t startOp(std::uint32_t change) const;
    Deps deps(std::uint32_t change) const;
    // The change's ops as ChangeCodec::writeOps wrote them with the document's actor indices,
    // starting from seedOf(change) as the object of the op before; valid until the next call.
    std::span<const std::uint8_t> ops(std::uint32_t change) const;
    // A change in a run after its first names its run's object in a byte.
    OpId seedOf(std::uint32_t change) const;
    // The same for a change about to be added.
    OpId seedFor(const Change& change) const;
    // Its fields but its hash, with its dependencies, for encoding it.
    Change header(std::uint32_t change) const;

    std::optional<std::uint32_t> find(const ChangeHash& hash) const;
    // The changes whose hashes begin with the first 8 bytes of hash, by which the index
    // places them.
    std::vector<std::uint32_t> findPrefix(const ChangeHash& hash) const;
    std::optional<std::uint32_t> find(std::uint32_t actor, std::uint64_t seq) const;
    std::uint64_t lastSeq(std::uint32_t actor) const;
    // The highest op counter in a change and everything it depends on.
    std::uint64_t clock(std::uint32_t change) const;
    std::uint64_t maxClock() const { return maxClock_; }

    // Adds a change whose deps are already in the graph, with its ops as the document writes
    // them from seedFor(change); lastObj, the object of its last op, is the seed of the run it
    // may begin.
    void add(const Change& change, std::span<const std::uint8_t> ops, OpId lastObj);

    const std::vector<std::uint32_t>& headIndices() const { return heads_; }
    Heads heads() const;
    // The changes that neither the known ones nor what they depend on include, in canonical
    // order. Changes come after what they depend on, so a walk back from the heads, highest
    // index first, can stop once all it has still to visit is known: it costs the changes it
    // gives and those added since the oldest of them, not the whole history.
    std::vector<std::uint32_t> missingFrom(const std::vector<std::uint32_t>& known) const;
    // The changes other lacks, walking back from the heads to what other has (a change it has
    // comes with everything it depends on); in no particular order.
    std::vector<std::uint32_t> unknownTo(const ChangeGraph& other) const;
    // The given changes in one order that depends only on the set: causal, ties broken by hash.
    std::vector<std::uint32_t> canonicalOrder(std::vector<std::uint32_t> picked) const;

private:
    // Consecutive changes; every one after the first is by the same author, seq one more,
    // depending on the one before alone and starting where it ends.
    struct Run {
        std::uint64_t startOp;    // of the first
        std::uint64_t firstWidth; // op ids the first takes
        std::uint64_t firstClock;
        std::uint64_t opsAt; // in arena_, of the first
        OpId seed;           // what the ops of the others start from
        std::uint32_t first;
        std::uint32_t actor;
        std::uint32_t seq;     // of the first
        std::uint32_t depsAt;  // in deps_, the first's
        std::uint32_t stepsAt; // in steps_
    };
    // Every kStep-th change of a run from its first: its clock less the counter before the
    // run's first, and where its ops begin after the first's. The changes between are summed
    // from there.
    struct Step {
        std::uint32_t top;
        std::uint32_t opsOffset;
    };
    static constexpr std::uint32_t kStep = 64;
    // A width or size of a byte or more is kept apart.
    static constexpr std::uint8_t kWide = 255;
    static constexpr std::uint32_t kEmpty = UINT32_MAX;
    // Hashes kept of the latest changes while older ones are forgotten: enough for the heads
    // a peer was sent a moment ago.
    static constexpr std::size_t kRecent = 256;

    std::size_t runOf(std::uint32_t change) const;
    std::uint32_t runEnd(std::size_t run) const;
    std::uint64_t widthAfter(std::uint32_t change) const;
    std::uint64_t sizeOf(std::uint32_t change) const;
    // Where a change stands in its run: its clock less the counter before the run's first,
    // and where its ops begin after the first's.
    Step stepOf(std::uint32_t change, const Run& run) const;
    void keep(PackedBytes& small, std::unordered_map<std::uint32_t, std::uint64_t>& wide,
              std::uint64_t value);
    std::uint64_t clockOf(const Change& change) const;
    bool extends(const Change& change, std::uint64_t clock) const;
    std::optional<ChangeHash> keptHash(std::uint32_t change) const;
    void index(std::uint32_t change) const;
    // Indexes the changes added since the last search.
    void catchUp() const;

    std::uint32_t count_ = 0;
    std::vector<Run> runs_;
    std::vector<Step> steps_;
    // By change: the op ids it takes (unused for the first of a run) and the size of its ops.
    PackedBytes widths_;
    PackedBytes sizes_;
    std::unordered_map<std::uint32_t, std::uint64_t> wideWidths_, wideSizes_;
    std::vector<std::uint32_t> deps_;
    PackedBytes arena_; // the ops, packed but for the latest
    Hasher hasher_;
    mutable bool allHashes_ = true;
    mutable bool rewriting_ = false;
    mutable std::deque<ChangeHash> hashes_;    // every change's while allHashes_, the first ones while written again
    mutable std::deque<ChangeHash> recent_;            // the latest changes' while not
    std::vector<ChangeHash> headHashes_;       // beside heads_
    mutable std::vector<std::uint32_t> byHash_; // open addressing by the hash's first bytes; kEmpty is free
    mutable std::uint32_t indexed_ = 0;         // changes in byHash_
    std::vector<std::uint32_t> heads_;  // changes nothing depends on, by index
    std::vector<std::vector<std::uint32_t>> byActor_; // actor -> its runs, by seq
    std::uint64_t maxClock_ = 0;
    std::uint64_t lastClock_ = 0; // of the latest change
};

} // namespace tf::crdt
