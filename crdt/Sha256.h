#pragma once

#include "crdt/ChangeHash.h"

#include <cstdint>
#include <span>

namespace tf::crdt::Sha256 {

// The SHA-256 digest of the bytes: by the processor's SHA instructions where it has them,
// otherwise by libsodium (portable).
ChangeHash digest(std::span<const std::uint8_t> bytes);
ChangeHash portable(std::span<const std::uint8_t> bytes);

} // namespace tf::crdt::Sha256
