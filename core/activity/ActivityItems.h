#pragma once

#include "core/activity/ActivityGlance.h"
#include "core/activity/ActivityItem.h"

#include <cstdint>
#include <vector>

namespace tf {

class Store;

namespace activity {

// Each reads apart from the store's own connection (Store::readApart): on a
// worker it holds up no read or write of the window's, however long it takes.

// How many of the newest items the unread count looks at.
inline constexpr std::int64_t unreadCountWindow = 500;

// The newest `limit` items that concern the signed-in user, newest first
// (equal times in the order they were gathered), with their titles, comment
// counts and unread flags. Nothing without a stored user id. A negative limit
// is a caller's error (asserted; empty otherwise). Throws the database's
// error; nothing partial is returned.
std::vector<ActivityItem> activity(const Store& store, std::int64_t limit);

// How many of the newest unreadCountWindow items are unread.
std::int64_t unreadActivityCount(const Store& store);

// Both in one read: unreadActivityCount and activity(store, limit), of the
// same state.
ActivityGlance glance(const Store& store, std::int64_t limit);

} // namespace activity
} // namespace tf
