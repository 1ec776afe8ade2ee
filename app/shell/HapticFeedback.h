#pragma once

#include <vector>

namespace tf::app {

// The feel of a tick or a star. Linux desktops have no trackpad feedback to
// play, so each pattern asked for is only kept, for tests and the automation
// mode to see that it was asked.
class HapticFeedback {
public:
    enum class Pattern { generic, alignment };

    void perform(Pattern pattern) { performed_.push_back(pattern); }
    const std::vector<Pattern>& performed() const { return performed_; }

private:
    std::vector<Pattern> performed_;
};

} // namespace tf::app
