#pragma once

namespace tf::server {

class Router;

// The account's own routes under /users/{uid}, {uid} always the caller:
// addresses (by mailed code or link; list; remove), linking a sign-in
// identity, and deletion by a mailed code.
namespace AccountRoutes {

void add(Router& v1);

} // namespace AccountRoutes

} // namespace tf::server
