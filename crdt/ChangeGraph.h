#pragma once

#include "crdt/Change.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tf::crdt {

// The history of a document: its changes in an order where every change comes after its
// dependencies and after its author's previous change, found by hash and by (actor, seq).
class ChangeGraph {
public:
    struct HashOf {
        std::size_t operator()(const ChangeHash& h) const
        {
            std::size_t v;
            std::memcpy(&v, h.data(), sizeof v);
            return v;
        }
    };

    const std::vector<Change>& changes() const { return changes_; }
    std::optional<std::uint32_t> find(const ChangeHash& hash) const;
    std::optional<std::uint32_t> find(std::uint32_t actor, std::uint64_t seq) const;
    std::uint64_t lastSeq(std::uint32_t actor) const;
    // The highest op counter in a change and everything it depends on.
    std::uint64_t clock(std::uint32_t change) const { return clocks_[change]; }
    std::uint64_t maxClock() const { return maxClock_; }

    // Adds a change whose deps are already in the graph.
    void add(Change change);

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
    std::vector<Change> changes_;
    std::vector<std::uint64_t> clocks_;
    std::vector<std::uint32_t> heads_; // changes nothing depends on, by index
    std::unordered_map<ChangeHash, std::uint32_t, HashOf> byHash_;
    std::vector<std::vector<std::uint32_t>> byActor_; // actor -> change indices by seq
    std::uint64_t maxClock_ = 0;
};

} // namespace tf::crdt
