#pragma once

#include "crdt/ChangeHash.h"

#include <cstdint>
#include <span>

namespace tf::crdt::Sha256 {

// The SHA-256 digest of the bytes, computed by libsodium.
ChangeHash digest(std::span<const std::uint8_t> bytes);

} // namespace tf::crdt::Sha256
