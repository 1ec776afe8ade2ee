#pragma once

namespace tf::server {

class Router;

// GET /export: everything the caller can see, by record type, in one
// reply the client saves as the account's export.
namespace ExportRoute {

void add(Router& v1);

} // namespace ExportRoute

} // namespace tf::server
