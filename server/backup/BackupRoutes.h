#pragma once

#include "server/http/HttpExchange.h"

#include <optional>

namespace tf::server {

class ApiService;
struct ServerContext;

// GET and POST /api/backup: the whole account as an archive, and an
// archive restored as copies. Decided from the request's head, since
// neither body is JSON; nullopt for any other request.
namespace BackupRoutes {

std::optional<HttpStart> begin(ServerContext& context, ApiService& api, const HttpRequest& head);

} // namespace BackupRoutes

} // namespace tf::server
