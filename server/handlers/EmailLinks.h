#pragma once

#include "server/http/HttpExchange.h"

#include <QString>

#include <optional>

namespace tf::sql {
class Handle;
}

namespace tf::server {

class ApiCall;
class ApiService;
struct ServerContext;

// Mailed links that add an address to an account once opened: a day long,
// single use, stored only as hashes.
namespace EmailLinks {

void createTables(sql::Handle& h);

inline constexpr qint64 lifetimeMs = 24LL * 60 * 60 * 1000;

// Mails the link to `email`; returns its path ("/email_links/<token>").
QString send(ApiCall& call, const QString& email);

// GET /email_links/{token}, an HTML page that adds the address; nullopt
// for any other request.
std::optional<HttpStart> page(ServerContext& context, ApiService& api, const HttpRequest& head);

} // namespace EmailLinks

} // namespace tf::server
