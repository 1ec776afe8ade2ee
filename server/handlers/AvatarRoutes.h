#pragma once

#include "server/http/HttpExchange.h"

#include <optional>

namespace tf::server {

class Router;
struct ServerContext;

// People's pictures: POST /users/{me}/avatar announces an upload and
// answers the key to set as "avatar_key"; GET /users/{id}/avatar answers a
// download address for a person the caller sees.
namespace AvatarRoutes {

void add(Router& v1);

// PUT /uploads/{cap} and GET /downloads/{cap} of a picture, from the
// request's head; nullopt for a request that is not about one.
std::optional<HttpStart> begin(ServerContext& context, const HttpRequest& head);

} // namespace AvatarRoutes

} // namespace tf::server
