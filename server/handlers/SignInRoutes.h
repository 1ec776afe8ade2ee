#pragma once

namespace tf::server {

class Router;

// The sign-in requests at the server root: codes by mail, verification,
// options, guest accounts, sign-out, and the development session.
namespace SignInRoutes {

void add(Router& root, bool dev);

} // namespace SignInRoutes

} // namespace tf::server
