/*
 * Object kinds start at 1 because a saved value writes 0 for a scalar.
 */
#pragma once

#include <cstdint>

namespace tf::crdt {

enum class ObjType : std::uint8_t { Map = 1, List = 2, Text = 3 };

} // namespace tf::crdt
