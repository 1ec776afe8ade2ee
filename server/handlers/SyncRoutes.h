#pragma once

namespace tf::server {

class Router;
class SocketHub;

// Everything the client's sync reaches below /api/v1 besides sign-in:
// pushes of every collection, the walk's listings and the file routes.
namespace SyncRoutes {

void add(Router& v1, SocketHub& hub);

} // namespace SyncRoutes

} // namespace tf::server
