#pragma once

#include <QString>

namespace tf::server {

// Makes request targets safe to log: the socket token and every capability
// in a path never reach a log line.
namespace Redact {

// "/socket/websocket?token=abc&vsn=2.0.0" → "/socket/websocket?token=…&vsn=2.0.0";
// "/uploads/<cap>" → "/uploads/…" (likewise downloads, join, email_links,
// calendar, connect, mcp).
QString target(const QString& pathAndQuery);

} // namespace Redact

} // namespace tf::server
