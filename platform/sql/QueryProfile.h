#pragma once

#include <chrono>
#include <cstdint>

namespace tf::QueryProfile {

// True when the environment holds TF_PROFILE_SQL (any value, empty too);
// read once per process, on first use.
bool enabled();

// Adds one finished statement and its running time (thread-safe).
void add(std::chrono::nanoseconds duration);

struct Totals {
    std::int64_t count = 0;
    double milliseconds = 0;
};
// The number of timed statements and their total time, read together.
Totals totals();

} // namespace tf::QueryProfile
