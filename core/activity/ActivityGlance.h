#pragma once

#include "core/activity/ActivityItem.h"

#include <cstdint>
#include <vector>

namespace tf {

// One read for the bell: its unread count and the newest items it would
// open on, both of the same committed state.
struct ActivityGlance {
    std::int64_t unread = 0;
    std::vector<ActivityItem> newest;
};

} // namespace tf
