#pragma once

#include "server/http/HttpExchange.h"

#include <optional>

namespace tf::sql {
class Handle;
}

namespace tf::server {

class Router;
struct ServerContext;

// A user's calendar of due to-dos: POST /calendar_feed hands out the
// address <public-url>/calendar/<token>.ics (the same one until it is
// turned off), DELETE /calendar_feed turns it off, and the address answers
// an iCalendar of every open to-do with a due date in the lists the user
// reads, as of the request. Only the token's hash is stored; the token is
// made again from the server key and the feed's generation, which a new
// feed after a turned-off one moves on.
namespace CalendarFeed {

void createTables(sql::Handle& h);

void add(Router& v1);

// GET /calendar/<token>.ics; nullopt for any other request.
std::optional<HttpStart> page(ServerContext& context, const HttpRequest& head);

} // namespace CalendarFeed

} // namespace tf::server
