#pragma once

namespace tf::server {

class Router;

// The caller's own user and root: GET /user and GET /root.
namespace UserRoutes {

void add(Router& v1);

} // namespace UserRoutes

} // namespace tf::server
