#pragma once

namespace tf::server {

class Router;

// An agent's work: its queue, its claims, and lists it makes for people.
namespace AgentWorkRoutes {

void add(Router& v1);

} // namespace AgentWorkRoutes

} // namespace tf::server
