#pragma once

#include "crdt/ChangeGraph.h"
#include "crdt/ObjId.h"
#include "crdt/OpSet.h"

#include <cstdint>
#include <map>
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

    std::vector<ActorId> actors;
    std::map<ActorId, std::uint32_t> actorIndex;
    std::uint32_t self = 0;
    OpSet ops{actors};
    ChangeGraph graph;
    Change pending;               // the uncommitted change; no ops when there is none
    std::uint64_t pendingStart = 0; // counter of pending's last op
    std::uint64_t nextCounter = 1;

    std::uint32_t addActor(const ActorId& actor);
    void removeActorsFrom(std::size_t count);

    OpId toOp(const ObjId& obj) const;
    ObjId toObj(OpId id) const;
    Value toValue(const OpSet::Held& held) const;

    OpId nextId();
    // Applies a local op and adds it to the pending change, extending its last run when it can.
    void record(Op op);
    void commit();
    std::vector<ChangeHash> depHashes(const Change& change) const;
    std::vector<std::uint8_t> encodeChange(const Change& change) const;
    // A change blob of the given changes, in the given (causal) order.
    std::vector<std::uint8_t> encodeChanges(std::span<const std::uint32_t> changes) const;
};

} // namespace tf::crdt
