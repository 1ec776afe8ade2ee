#pragma once

#include "server/records/RecordPush.h"

namespace tf::server {

class Router;

// Moving a list into, out of and between shared folders, the preview of
// whom a move adds or drops, and turning a private folder into a shared
// one. Lists inside a shared folder keep no list memberships: their people
// are the folder's.
namespace ListMoves {

void add(Router& v1, TopicCloser close);

} // namespace ListMoves

} // namespace tf::server
