#pragma once

#include "crdt/Change.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace tf::crdt {

// The history of a document: its changes in an order where every change comes after its
// dependencies and after its author's previous change, found by hash and by (actor, seq).
//
// A change is kept in a few dozen bytes: its fields side by side with every other change's,
// its dependencies in one shared list, its ops as bytes in one shared arena (written with the
// document's actor indices, a few bytes an op), and its hash in an open-addressed index of
// change numbers, filled when a search needs it (typing commits a change a keystroke and
// searches none). Its canonical encoding is written again from these when it is sent.
class ChangeGraph {
public:
    // A hash's first bytes, for tables of hashes; they are as random as the rest.
    struct HashOf {
        std::size_t operator()(const ChangeHash& h) const
        {
            std::size_t v;
            std::memcpy(&v, h.data(), sizeof v);
            return v;
        }
    };

    std::size_t size() const { return entries_.size(); }
    const ChangeHash& hash(std::uint32_t change) const { return hashes_[change]; }
    std::uint32_t actor(std::uint32_t change) const { return entries_[change].actor; }
    std::uint64_t seq(std::uint32_t change) const { return entries_[change].seq; }
    std::uint64_t startOp(std::uint32_t change) const { return entries_[change].startOp; }
    std::span<const std::uint32_t> deps(std::uint32_t change) const;
    // The change's ops as ChangeCodec::writeOps wrote them with the document's actor indices.
    std::span<const std::uint8_t> ops(std::uint32_t change) const;
    // Its fields, with its dependencies, for encoding it.
    Change header(std::uint32_t change) const;

    std::optional<std::uint32_t> find(const ChangeHash& hash) const;
    // The changes whose hashes begin with the first 8 bytes of hash, by which the index
    // places them.
    std::vector<std::uint32_t> findPrefix(const ChangeHash& hash) const;
    std::optional<std::uint32_t> find(std::uint32_t actor, std::uint64_t seq) const;
    std::uint64_t lastSeq(std::uint32_t actor) const;
    // The highest op counter in a change and everything it depends on.
    std::uint64_t clock(std::uint32_t change) const { return entries_[change].clock; }
    std::uint64_t maxClock() const { return maxClock_; }

    // Adds a change whose deps are already in the graph, with its ops as the document writes them.
    void add(const Change& change, std::span<const std::uint8_t> ops);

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
    struct Entry {
        std::uint64_t startOp;
        std::uint64_t width;
        std::uint64_t clock;
        std::uint64_t opsAt; // in arena_
        std::uint32_t actor;
        std::uint32_t seq;
        std::uint32_t depsAt; // in deps_
    };
    static constexpr std::uint32_t kEmpty = UINT32_MAX;

    void index(std::uint32_t change) const;
    // Indexes the changes added since the last search.
    void catchUp() const;

    std::deque<Entry> entries_;
    std::deque<ChangeHash> hashes_;
    std::vector<std::uint32_t> deps_;
    std::vector<std::uint8_t> arena_;
    mutable std::vector<std::uint32_t> byHash_; // open addressing by the hash's first bytes; kEmpty is free
    mutable std::uint32_t indexed_ = 0;          // changes in byHash_
    std::vector<std::uint32_t> heads_;  // changes nothing depends on, by index
    std::vector<std::vector<std::uint32_t>> byActor_; // actor -> change indices by seq
    std::uint64_t maxClock_ = 0;
};

} // namespace tf::crdt
