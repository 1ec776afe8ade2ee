#pragma once

#include "crdt/DocumentError.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tf::crdt::DocumentCaps {

// What one document may hold. A body past any of these is refused before room is made for
// what it claims, and save refuses to write a document past them, so every body the engine
// writes loads again. Compressed columns make a few bytes stand for many items, so the
// bound on the work of a body is these counts, each item costing a small fixed amount
// (see crdt/README.md for what each costs at most).
inline constexpr std::size_t kContent = std::size_t{64} << 20;      // bytes of one section, unpacked
inline constexpr std::size_t kWholeSection = std::size_t{64} << 10; // a section compressed whole, unpacked
inline constexpr std::size_t kObjects = std::size_t{1} << 17;
inline constexpr std::size_t kValues = std::size_t{1} << 19; // held by map keys, and list elements ever made
inline constexpr std::size_t kMarks = std::size_t{1} << 19;
inline constexpr std::size_t kRuns = std::size_t{1} << 19;   // runs of elements, deleted ones included
inline constexpr std::size_t kShown = std::size_t{1} << 24;  // characters and list elements shown
inline constexpr std::size_t kChanges = std::size_t{1} << 20;
inline constexpr std::size_t kOpsPerChange = std::size_t{1} << 18;
inline constexpr std::size_t kPredecessors = std::size_t{1} << 16; // values one map op replaces

inline void check(std::uint64_t count, std::size_t cap, const char* what)
{
    if (count > cap) {
        throw DocumentError(std::string("document holds too many ") + what + " (at most " + std::to_string(cap) + ")");
    }
}

} // namespace tf::crdt::DocumentCaps
