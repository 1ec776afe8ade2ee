#pragma once

#include "server/records/RecordPush.h"

namespace tf::server {

class Router;

// The change log: GET /history of a to-do or a list, and restores of one
// entry or of a list back to a moment.
namespace HistoryRoutes {

void add(Router& v1, TopicCloser close);

// Entries one GET /history answers at most.
inline constexpr int maxEntries = 500;

} // namespace HistoryRoutes

} // namespace tf::server
