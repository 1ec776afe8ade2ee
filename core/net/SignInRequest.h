#pragma once

#include "core/model/values/JSONValue.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <map>
#include <optional>

namespace tf {

// The plain HTTP requests made before there is a session (and to end one):
// paths below the server address, not under "api/v1", no bearer token
// except on sign-out. Plain http goes only to this machine.
namespace SignInRequest {

struct Reply {
    // The HTTP status, or 500 for a reply that is not an HTTP reply.
    int status = 500;
    // The body as JSON, null when empty or not JSON.
    JSONValue body;
};

// The server address with `path` (no leading "/") appended as one component.
QUrl address(const QUrl& baseURL, const QString& path);

// Sends one request (60 s timeout; "Content-Type: application/json" when
// there is a body; "Authorization: Bearer <token>" when a token is given).
// Throws NetworkError when no reply came and InsecureServerError for plain
// http to another machine.
QCoro::Task<Reply> send(QUrl baseURL, QString method, QString path, std::optional<JSONValue> body, QString token = {});

} // namespace SignInRequest

// POSTs the map as a JSON object; gives the reply's JSON for 2xx, throws
// ApiError with the status and body otherwise.
QCoro::Task<JSONValue> postJSON(QUrl baseURL, QString path, std::map<QString, QString> body);

} // namespace tf
