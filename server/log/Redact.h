#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tf::server {

// Makes request targets safe to log: the socket token and every capability
// in a path never reach a log line.
namespace Redact {

// "/socket/websocket?token=abc&vsn=2.0.0" → "/socket/websocket?token=…&vsn=2.0.0";
// "/uploads/<cap>" → "/uploads/…" (likewise downloads, join, email_links,
// calendar, connect, mcp). Besides, by value: each of `secrets` (the
// caller's token) and anything shaped like a token or capability the server
// hands out (43 or more base64url characters in a row), under whatever name
// or in whatever segment it was sent.
QString target(const QString& pathAndQuery, const QList<QByteArray>& secrets = {});

} // namespace Redact

} // namespace tf::server
