#pragma once

#include <cstdint>
#include <limits>

// Mark offsets arrive from other devices and agents as any 64-bit number;
// shifting them saturates instead of overflowing.
namespace tf::PageOffsets {

inline std::int64_t add(std::int64_t value, std::int64_t delta)
{
    std::int64_t out = 0;
    if (__builtin_add_overflow(value, delta, &out)) {
        return delta > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return out;
}

} // namespace tf::PageOffsets
