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
    // Which changes the given ones depend on, themselves included.
    std::vector<bool> ancestry(const std::vector<std::uint32_t>& from) const;
    // The changes picked by the mask in one order that depends only on the set: causal,
    // ties broken by hash.
    std::vector<std::uint32_t> canonicalOrder(const std::vector<bool>& pick) const;

private:
    std::vector<Change> changes_;
    std::vector<std::uint64_t> clocks_;
    std::vector<std::uint32_t> heads_; // changes nothing depends on, by index
    std::unordered_map<ChangeHash, std::uint32_t, HashOf> byHash_;
    std::vector<std::vector<std::uint32_t>> byActor_; // actor -> change indices by seq
    std::uint64_t maxClock_ = 0;
};

} // namespace tf::crdt
