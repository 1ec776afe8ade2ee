#pragma once

namespace tf::server {

class Router;

// The caller's agents: listing, making, settings, MCP address, tokens,
// sign-ins and deletion.
namespace AgentRoutes {

void add(Router& v1);

} // namespace AgentRoutes

} // namespace tf::server
