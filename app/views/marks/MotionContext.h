#pragma once

#include "platform/clock/Clock.h"

#include <QPointer>

namespace tf::kit {
class MotionPreference;
}

namespace tf::app {

// Where the animated marks (tick, star, ribbon) take their time from and
// whether the desktop asks for reduced motion, asked afresh at each use.
// Without a preference object the environment decides ("TF_REDUCE_MOTION"),
// else motion plays.
struct MotionContext {
    Clock* clock = &Clock::system();
    QPointer<kit::MotionPreference> preference;

    bool reduceMotion() const;
};

} // namespace tf::app
