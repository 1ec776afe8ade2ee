#pragma once

// Test code only: an idle count set by hand (none: this source cannot tell),
// with the number of times it was asked.

#include "platform/session/IdleSource.h"

namespace tf::testing {

class FakeIdleSource final : public IdleSource {
public:
    explicit FakeIdleSource(std::optional<double> seconds = 0.0) : seconds(seconds) {}

    QCoro::Task<std::optional<double>> secondsSinceLastInput() override
    {
        ++asked;
        co_return seconds;
    }

    std::optional<double> seconds;
    int asked = 0;
};

} // namespace tf::testing
