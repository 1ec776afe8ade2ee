#pragma once

#include "server/records/RecordPush.h"

namespace tf::server {

class Router;

// Blocking a person (POST /blocks; the delete is the generic one) and
// reports to the operator (POST /reports), which may block too.
namespace BlockRoutes {

void add(Router& v1, TopicCloser close);

} // namespace BlockRoutes

} // namespace tf::server
