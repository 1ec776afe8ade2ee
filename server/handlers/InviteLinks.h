#pragma once

#include "server/http/HttpExchange.h"
#include "server/records/RecordPush.h"

#include <optional>

namespace tf::sql {
class Handle;
}

namespace tf::server {

class Router;
struct ServerContext;

// Invite links of a list or shared folder: one per container, made,
// re-roled and turned off by those who may invite; anyone signed in who
// holds the token joins with the link's role. The page /join/{token} names
// what the link joins.
namespace InviteLinks {

void createTables(sql::Handle& h);

void add(Router& v1, TopicCloser close);

// GET /join/{token}, an HTML page; nullopt for any other request.
std::optional<HttpStart> page(ServerContext& context, const HttpRequest& head);

} // namespace InviteLinks

} // namespace tf::server
