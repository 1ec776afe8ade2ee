#pragma once

namespace tf::server {

class Router;

// The apps and agent programs connected to the account: listing them,
// taking a scope away, disconnecting.
namespace ConnectionRoutes {

void add(Router& v1);

} // namespace ConnectionRoutes

} // namespace tf::server
