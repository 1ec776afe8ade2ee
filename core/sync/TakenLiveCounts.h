#pragma once

#include <QString>

#include <cstdint>
#include <map>

namespace tf {

// The live counters taken since the last take, with the reasons of walks.
struct TakenLiveCounts {
    std::int64_t applied = 0;
    std::int64_t walked = 0;
    // Live walk reasons, and the rounds' walk reasons as "walk <reason>".
    std::map<QString, std::int64_t> reasons;
    friend bool operator==(const TakenLiveCounts&, const TakenLiveCounts&) = default;
};

} // namespace tf
