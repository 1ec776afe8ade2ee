#pragma once

#include "core/activity/ActivityFeed.h"

#include <vector>

namespace tf::ActivityFeed {

// Whether the kind's place is a to-do (comments, mentions) rather than a list.
bool isTaskKind(ActivityItem::Kind kind);

// The event of one group (newest item first, never empty) shown at `time`.
Event event(std::vector<ActivityItem> group, Time time);

} // namespace tf::ActivityFeed
