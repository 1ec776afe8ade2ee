#pragma once

namespace tf::server {

class Router;

// POST /import/{source}: the generic form is converted here; the other
// applications' exports have no converter on this server and are refused
// as unsupported, as are unknown sources.
namespace ImportRoutes {

void add(Router& v1);

} // namespace ImportRoutes

} // namespace tf::server
