#pragma once

#include "server/http/HttpExchange.h"

#include <optional>

namespace tf::sql {
class Handle;
}

namespace tf::server {

class AgentSignInWaits;
class ApiService;
struct ServerContext;

// The browser pages that decide an agent device sign-in: /connect asks for
// the code, /connect/<code> signs the person in (a mailed code, or one from
// "Get a Code for Another Device") into a session of its own and then
// offers "Allow as me", "Allow as <agent>" for each of their agents, and
// "Deny". Forms carry the session's token; pages are never framed or
// cached; code lookups are limited per address.
namespace AgentConnectPages {

void createTables(sql::Handle& h);

inline constexpr qint64 sessionLifetimeMs = 60 * 60 * 1000;

// nullopt for any other request.
std::optional<HttpStart> page(ServerContext& context, ApiService& api, AgentSignInWaits& waits, const HttpRequest& head);

} // namespace AgentConnectPages

} // namespace tf::server
