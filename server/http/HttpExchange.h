#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

namespace tf::server {

// One HTTP request as the server's handlers see it: no Qt server types.
struct HttpRequest {
    QString method;
    // Percent-encoded path, as sent.
    QString path;
    QUrlQuery query;
    QByteArray body;
    QByteArray authorization;
    QByteArray contentType;
    QHostAddress remote;

    // Path and query for the log (redacted there).
    QString target() const;
    // The bearer token of the "Authorization" header, or empty.
    QByteArray bearerToken() const;
};

struct HttpResponse {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;
};

} // namespace tf::server
