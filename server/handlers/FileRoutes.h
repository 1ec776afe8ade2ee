#pragma once

#include "server/http/HttpExchange.h"
#include "server/records/RecordPush.h"

#include <optional>

namespace tf::sql {
class Database;
}
namespace tf {
class Clock;
}

namespace tf::server {

class Router;
struct ServerContext;

// Attachments: the announce (POST /files) with an upload address of the
// server's own, the confirm and delete, download addresses, and the two
// capability URLs at the server root that need no bearer token.
namespace FileRoutes {

void add(Router& v1, TopicCloser close);

// PUT /uploads/{cap} and GET /downloads/{cap}: raw bytes, not JSON, decided
// from the request's head (an upload streams to disk). nullopt for any
// other request.
std::optional<HttpStart> begin(ServerContext& context, const HttpRequest& head);

} // namespace FileRoutes

} // namespace tf::server
