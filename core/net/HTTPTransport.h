#pragma once

#include "core/net/ApiTransport.h"

#include <QUrl>

#include <memory>

namespace tf {

class KeptConnections;

// Sends each call as an HTTP request under "api/v1" of the account's server
// with the session token as bearer credential. GET bodies become query
// items; other bodies are sorted-key JSON. 60 s transfer timeout; redirects
// only within the same origin; plain http only to a loopback host. Requests
// go over HTTP/1.1 connections the transport keeps open between them.
class HTTPTransport final : public ApiTransport {
public:
    static constexpr int timeoutMs = 60'000;
    static constexpr int maxRedirects = 50;

    HTTPTransport(QUrl baseURL, QString token);

    const QUrl& baseURL() const { return baseURL_; }
    const QString& token() const { return token_; }

    QCoro::Task<JSONValue> request(QString method, QString path, JSONValue body) override;

    // The address of a call: base path + "/api/v1" + path, plus for GET the
    // body's members as query items.
    QUrl target(const QString& method, const QString& path, const JSONValue& body) const;

    // One GET query value: a string as it is, an array's strings joined by
    // ",", anything else as its JSON text.
    static QString queryValue(const JSONValue& value);

private:
    QUrl baseURL_;
    QString token_;
    std::shared_ptr<KeptConnections> connections_;
};

} // namespace tf
