#pragma once

#include "server/http/HttpExchange.h"

#include <QByteArray>

#include <optional>

namespace tf::server {

// The server's side of the opening handshake (RFC 6455, version 13): the
// "101 Switching Protocols" answer to a valid upgrade request, without
// extensions or subprotocols.
namespace WebSocketHandshake {

// nullopt when the request is no valid version-13 upgrade.
std::optional<QByteArray> response(const HttpRequest& head);

} // namespace WebSocketHandshake

} // namespace tf::server
