#pragma once

#include "server/records/RecordPush.h"

namespace tf::sql {
class Handle;
}

namespace tf::server {

class Router;

// Blocking a person (POST /blocks; the delete is the generic one) and
// reports to the operator (POST /reports), which may block too.
namespace BlockRoutes {

// Reports to the operator (who reported what, and their note), and the
// index that finds a person's blocks.
void createTables(sql::Handle& h);

void add(Router& v1, TopicCloser close);

} // namespace BlockRoutes

} // namespace tf::server
