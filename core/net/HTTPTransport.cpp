#include "core/net/HTTPTransport.h"

#include "core/net/ApiError.h"
#include "core/net/HttpReplyReader.h"
#include "core/net/JSONReading.h"
#include "core/net/KeptConnections.h"
#include "core/net/NetworkError.h"
#include "core/net/ServerSecurity.h"

#include <memory>
#include <optional>

namespace tf {

namespace {

// Everything but unreserved characters (and "," that joins array values) is
// escaped, "&", "=", "+" and "#" included, so a value can never add an item.
QByteArray encodeQueryPart(const QString& text)
{
    return QUrl::toPercentEncoding(text, QByteArrayLiteral(","));
}

QByteArray queryOf(const JSONValue& body)
{
    QByteArray query;
    const JSONValue::Object* members = body.objectValue();
    if (!members) {
        return query;
    }
    for (const auto& [key, value] : *members) {
        if (!query.isEmpty()) {
            query += '&';
        }
        query += encodeQueryPart(key) + '=' + encodeQueryPart(HTTPTransport::queryValue(value));
    }
    return query;
}

struct Outgoing {
    QByteArray method;
    QUrl url;
    std::optional<QByteArray> body;
};

QByteArray hostField(const QUrl& url)
{
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    const bool tls = url.scheme() == QLatin1String("https");
    const int port = url.port();
    if (port != -1 && port != (tls ? 443 : 80))
        host += ':' + QByteArray::number(port);
    return host;
}

// The request as it goes on the wire: the same headers Qt's network
// manager sent for it, less the ones it added for itself.
QByteArray wireRequest(const Outgoing& out, const QByteArray& credential)
{
    QByteArray target = out.url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (out.url.hasQuery())
        target += '?' + out.url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray bytes = out.method + ' ' + target + " HTTP/1.1\r\nHost: " + hostField(out.url)
        + "\r\nAuthorization: " + credential + "\r\nAccept: application/json\r\n";
    if (out.body)
        bytes += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(out.body->size()) + "\r\n";
    bytes += "\r\n";
    if (out.body)
        bytes += *out.body;
    return bytes;
}

// One request and its reply over a kept connection. A kept connection the
// server closed before it answered (it may have gone idle on its side as
// the request left) takes the request again, once, on a new one, as Qt's
// network manager did: nothing of the reply was heard.
QCoro::Task<HttpReplyReader> exchange(std::shared_ptr<KeptConnections> connections, Outgoing out, QByteArray credential)
{
    const QByteArray bytes = wireRequest(out, credential);
    for (bool again = false;; again = true) {
        KeptConnectionPtr connection = connections->take(out.url);
        try {
            HttpReplyReader reply =
                co_await connection->exchange(bytes, out.method == "HEAD", HTTPTransport::timeoutMs);
            connections->give(std::move(connection));
            co_return reply;
        } catch (const NetworkError& error) {
            const bool closedUnheard = connection->carriedOne() && !connection->heardBack()
                && error.code() == QNetworkReply::RemoteHostClosedError;
            if (again || !closedUnheard)
                throw;
        }
    }
}

int defaultPort(const QUrl& url)
{
    return url.scheme() == QLatin1String("https") ? 443 : 80;
}

// Where a redirect may be followed to: the same scheme, host and port, so
// the token never goes elsewhere. Another origin's, or none, ends the call
// with the redirect's own status.
std::optional<QUrl> redirectTarget(const HttpReplyReader& reply, const QUrl& from)
{
    const int status = reply.status();
    if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308)
        return std::nullopt;
    const QByteArray location = reply.header("location");
    if (location.isEmpty())
        return std::nullopt;
    const QUrl to = from.resolved(QUrl::fromEncoded(location, QUrl::StrictMode));
    if (!to.isValid() || to.scheme() != from.scheme() || to.host() != from.host()
        || to.port(defaultPort(to)) != from.port(defaultPort(from)))
        return std::nullopt;
    return to;
}

// 307 and 308 keep the method and body; the others turn into a GET.
Outgoing redirected(Outgoing out, int status, QUrl to)
{
    out.url = std::move(to);
    if (status != 307 && status != 308 && out.method != "HEAD") {
        out.method = "GET";
        out.body.reset();
    }
    return out;
}

} // namespace

HTTPTransport::HTTPTransport(QUrl baseURL, QString token)
    : baseURL_(std::move(baseURL)), token_(std::move(token)), connections_(std::make_shared<KeptConnections>())
{
}

QString HTTPTransport::queryValue(const JSONValue& value)
{
    if (auto text = value.stringValue()) {
        return *text;
    }
    if (const JSONValue::Array* items = value.arrayValue()) {
        QStringList texts;
        for (const JSONValue& item : *items) {
            if (auto text = item.stringValue()) {
                texts.push_back(*text);
            }
        }
        return texts.join(QLatin1Char(','));
    }
    return value.description();
}

QUrl HTTPTransport::target(const QString& method, const QString& path, const JSONValue& body) const
{
    QUrl url = baseURL_;
    QString basePath = baseURL_.path(QUrl::FullyEncoded);
    while (basePath.endsWith(QLatin1Char('/'))) {
        basePath.chop(1);
    }
    url.setPath(basePath + QStringLiteral("/api/v1") + path, QUrl::TolerantMode);
    url.setQuery(QString());
    url.setFragment(QString());
    if (method == QLatin1String("GET")) {
        const QByteArray query = queryOf(body);
        if (!query.isEmpty()) {
            url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
        }
    }
    return url;
}

QCoro::Task<JSONValue> HTTPTransport::request(QString method, QString path, JSONValue body)
{
    ServerSecurity::requireSecureOrLoopback(baseURL_);
    const QUrl url = target(method, path, body);
    if (!url.isValid()) {
        throw NetworkError(QNetworkReply::ProtocolInvalidOperationError,
            QStringLiteral("no request address can be formed for path %1").arg(path));
    }
    const bool get = method == QLatin1String("GET");
    Outgoing out{method.toUtf8(), url, get ? std::nullopt : std::optional<QByteArray>(body.serialize())};
    const QByteArray credential = "Bearer " + token_.toUtf8();
    // Nothing of the transport is touched after the first wait: whoever
    // holds it may let go of it meanwhile.
    const std::shared_ptr<KeptConnections> connections = connections_;
    HttpReplyReader reply = co_await exchange(connections, out, credential);
    for (int hops = 0; hops < maxRedirects; ++hops) {
        std::optional<QUrl> to = redirectTarget(reply, out.url);
        if (!to)
            break;
        out = redirected(std::move(out), reply.status(), std::move(*to));
        reply = co_await exchange(connections, out, credential);
    }
    QCoro::Task<std::optional<JSONValue>> reading = JSONReading::read(reply.body());
    const JSONValue value = (co_await std::move(reading)).value_or(JSONValue());
    if (reply.status() >= 200 && reply.status() <= 299)
        co_return value;
    throw ApiError(reply.status(), value);
}

} // namespace tf
