#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tf::crdt {

// SHA-256 of a change's canonical encoding; stable across copies, saves and loads.
using ChangeHash = std::array<std::uint8_t, 32>;
using Heads = std::vector<ChangeHash>;

// The random identity of one opened document.
using ActorId = std::array<std::uint8_t, 16>;

} // namespace tf::crdt
