#pragma once

#include "crdt/ByteWriter.h"
#include "crdt/ChangeHash.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace tf::crdt::CompactChange {

// A change as a change blob of version 3 sends it: its canonical encoding without what the
// receiver already holds. A live keystroke's change is some thirty bytes instead of seventy.
//   flags (1 byte): kWholeDeps, kSameAuthor, and with it the place of that dependency
//   the number of dependencies, then each as the first 8 bytes of its hash (whole with kWholeDeps),
//     in the canonical order
//   unless kSameAuthor: the author (16 bytes) and seq
//   the other actors the ops name: their number, then 16 bytes each
//   the first 8 bytes of the change's own hash
//   the ops as the canonical encoding writes them
// With kSameAuthor the author is the author of that dependency and seq one more than its
// seq; startOp is always one more than the highest counter of the dependencies. The receiver
// writes the canonical encoding again from these and its own changes, and refuses a change
// whose hash then does not begin with the bytes sent: a dependency resolved to another
// change than the sender's never passes unnoticed.
inline constexpr std::uint8_t kWholeDeps = 1;
inline constexpr std::uint8_t kSameAuthor = 2;
inline constexpr std::size_t kPrefix = 8; // as ChangeGraph::findPrefix finds them
inline constexpr std::size_t kMaxSameAuthorPlace = 63;

// What the sender knows of one change beyond its canonical encoding.
struct Sending {
    ChangeHash hash{};
    bool wholeDeps = false;                // a dependency's prefix is not unique here
    std::optional<std::size_t> sameAuthor; // the place of the author's previous change among the deps
};

void write(ByteWriter& out, std::span<const std::uint8_t> canonical, const Sending& sending);

// What the receiver holds of a change a compact one depends on.
struct Known {
    ChangeHash hash{};
    ActorId author{};
    std::uint64_t seq = 0;
    std::uint64_t clock = 0; // the highest counter in it and all it depends on
};
// Finds a change by its hash's first bytes (only those kPrefix bytes are set) or its whole
// hash; throws DocumentError when it is missing or (by prefix) not the only one.
using Resolve = std::function<Known(const ChangeHash& hash, bool whole)>;

struct Received {
    std::vector<std::uint8_t> canonical;
    std::array<std::uint8_t, kPrefix> check{};
};
// Reads one compact change (all of bytes) and writes its canonical encoding again; throws
// DocumentError on anything malformed. The caller hashes it and compares with check.
Received read(std::span<const std::uint8_t> bytes, const Resolve& resolve);

} // namespace tf::crdt::CompactChange
