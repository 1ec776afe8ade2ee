#pragma once

#include <cstdint>
#include <vector>

namespace tf::crdt::SavedChecksums {

// Rewrites the checksums of a saved document or change blob so that they match its bytes,
// for the tests and the fuzz target, which alter bodies to reach the decoders behind the
// checksums. Bytes whose layout cannot be followed get a checksum over everything after
// the header.
void repair(std::vector<std::uint8_t>& bytes);

} // namespace tf::crdt::SavedChecksums
