#pragma once

#include <cstdint>

namespace tf {

// Live updates applied in place and those that needed a walk instead.
struct LiveCounts {
    std::int64_t applied = 0;
    std::int64_t walked = 0;
    friend bool operator==(const LiveCounts&, const LiveCounts&) = default;
};

} // namespace tf
