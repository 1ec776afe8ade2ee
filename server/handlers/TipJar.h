#pragma once

namespace tf::server {

class Router;

// GET /tip_jar: whether the settings show a tip jar (`--tip-jar`).
namespace TipJar {

void add(Router& v1);

} // namespace TipJar

} // namespace tf::server
