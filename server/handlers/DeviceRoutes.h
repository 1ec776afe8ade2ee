#pragma once

namespace tf::server {

class Router;

// The account's own sign-ins: its devices (and removing one), its security
// events, and a sign-in code for another device.
namespace DeviceRoutes {

void add(Router& v1);

} // namespace DeviceRoutes

} // namespace tf::server
