#pragma once

#include "crdt/OpId.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace tf::crdt {

class OpSet;

// The visible text elements of a state, by object and element id: their characters, and the
// visible element before each. A saved history leaves out what the state beside it holds.
class KnownChars {
public:
    // Of the texts the root reaches (what a state is written with), or of all (what a loaded
    // state holds, which is what its writer saw).
    static KnownChars of(const OpSet& ops, bool reachableOnly);

    std::optional<char32_t> at(OpId text, OpId element) const;
    // The visible element before a visible one (null at the head of the text).
    std::optional<OpId> before(OpId text, OpId element) const;
    // Every known character as varints, the texts by id: what a history's characters
    // are compressed against, since deleted text often repeats what stayed.
    const std::vector<std::uint8_t>& dictionary() const { return dictionary_; }

private:
    struct Run {
        std::uint64_t place; // actor, then counter: the ids of one actor are neighbours
        std::uint64_t count;
        std::size_t offset;  // of its first character in chars_
        OpId prev;           // the visible element before it
    };
    static std::uint64_t place(OpId id) { return std::uint64_t{id.actor} << 43 | id.counter; }
    const Run* find(OpId text, OpId element) const;

    std::unordered_map<std::uint64_t, std::vector<Run>> runs_; // text object key -> runs by place
    std::u32string chars_;
    std::vector<std::uint8_t> dictionary_;
    // Inserts name their elements in order, so the run found last is usually the next one's.
    mutable const std::vector<Run>* lastRuns_ = nullptr;
    mutable std::uint64_t lastText_ = 0;
    mutable std::size_t lastRun_ = 0;
};

} // namespace tf::crdt
