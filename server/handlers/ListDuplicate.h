#pragma once

namespace tf::sql {
class Handle;
}

namespace tf::server {

class Router;

// POST /lists/{id}/duplicate: a personal copy of a list the caller reads,
// under the id the client chose, holding its to-dos and their subtasks.
// The same request sent again answers the same copy.
namespace ListDuplicate {

void createTables(sql::Handle& h);

void add(Router& v1);

} // namespace ListDuplicate

} // namespace tf::server
