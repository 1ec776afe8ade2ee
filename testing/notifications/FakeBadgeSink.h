#pragma once

// Test code only: a badge that remembers every count it was given.

#include "platform/notifications/BadgeSink.h"

#include <optional>
#include <vector>

namespace tf::testing {

class FakeBadgeSink final : public BadgeSink {
public:
    std::vector<std::int64_t> counts;

    void setCount(std::int64_t count) override { counts.push_back(count); }
    // What the launcher shows: none when cleared or never set.
    std::optional<std::int64_t> shown() const
    {
        if (counts.empty() || counts.back() <= 0)
            return std::nullopt;
        return counts.back();
    }
};

} // namespace tf::testing
