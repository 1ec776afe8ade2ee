#pragma once

#include <cstdint>

namespace tf {

// The number on the program's launcher icon.
class BadgeSink {
public:
    virtual ~BadgeSink() = default;
    // A count of 1 or more shows it; 0 or less clears the badge.
    virtual void setCount(std::int64_t count) = 0;
};

} // namespace tf
