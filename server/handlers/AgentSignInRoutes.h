#pragma once

namespace tf::server {

class AgentSignInWaits;
class Router;

// The agent program's side of a device sign-in: it registers its token and
// gets a code, then waits, each wait held until the sign-in is decided or
// for at most 25 seconds.
namespace AgentSignInRoutes {

void add(Router& root, AgentSignInWaits& waits);

} // namespace AgentSignInRoutes

} // namespace tf::server
