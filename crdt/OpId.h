#pragma once

#include <cstdint>

namespace tf::crdt {

// The id of one operation: a Lamport counter and the index of its author in the
// document's actor table. Counter 0 stands for "none" (the root map, the head of a
// sequence). Ids are ordered by counter, then by the author's bytes.
struct OpId {
    static constexpr unsigned kActorBits = 20;
    static constexpr std::uint32_t kMaxActors = 1u << kActorBits;
    static constexpr std::uint64_t kMaxCounter = (std::uint64_t{1} << 43) - 1;

    std::uint64_t counter = 0;
    std::uint32_t actor = 0;

    bool isNull() const { return counter == 0; }
    std::uint64_t key() const { return counter << kActorBits | actor; }
    static OpId fromKey(std::uint64_t key)
    {
        return {key >> kActorBits, static_cast<std::uint32_t>(key & (kMaxActors - 1))};
    }
    friend bool operator==(const OpId&, const OpId&) = default;
};

} // namespace tf::crdt
