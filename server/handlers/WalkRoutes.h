#pragma once

namespace tf::server {

class Router;

// The walk's listings: users, memberships, shared folders, lists, a list's
// children and revisions, fetches by id for every collection, the caller's
// own user-level rows and blocks. Every listing answers "objects", always
// with the array.
namespace WalkRoutes {

void add(Router& v1);

} // namespace WalkRoutes

} // namespace tf::server
