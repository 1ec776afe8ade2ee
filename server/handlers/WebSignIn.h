#pragma once

#include "server/http/HttpExchange.h"

#include <optional>

namespace tf::sql {
class Handle;
}

namespace tf::server {

class Router;
struct ServerContext;

// Sign-in through the browser, proved by a verifier (PKCE, S256). The page
// /auth/apple?challenge=…&device=… ends by sending the browser to
// tallyforge://auth/apple with a one-time code bound to the challenge and
// the device, or with an "error"; POST api/sign_in/apple/web trades code and
// verifier for a session. There is no identity provider: only a
// development server asks for an address and signs in as it.
namespace WebSignIn {

void createTables(sql::Handle& h);

inline constexpr qint64 codeLifetimeMs = 10 * 60 * 1000;

void add(Router& root);

// GET and POST /auth/apple; nullopt for any other request.
std::optional<HttpStart> page(ServerContext& context, const HttpRequest& head);

} // namespace WebSignIn

} // namespace tf::server
