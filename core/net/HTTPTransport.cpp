#include "core/net/HTTPTransport.h"

#include "core/net/ApiError.h"
#include "core/net/JSONReading.h"
#include "core/net/NetworkAccess.h"
#include "core/net/NetworkError.h"
#include "core/net/ServerSecurity.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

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

// The connection failed (refused, reset, timed out, TLS) rather than the
// server answering with a failure status. A reply cut off after its headers
// is such a failure too, never a success with a truncated body. Refused
// redirects still reach the status check as the 3xx they are.
bool isTransportFailure(QNetworkReply::NetworkError code)
{
    if (code == QNetworkReply::TooManyRedirectsError || code == QNetworkReply::InsecureRedirectError) {
        return false;
    }
    return code > QNetworkReply::NoError && code < QNetworkReply::ContentAccessDenied;
}

// Qt reports a connection lost in the middle of the body only for some
// statuses and timings; the announced length tells every time. A compressed
// body announces its compressed length, so it is left to Qt.
bool endedEarly(const QNetworkReply& reply, const QByteArray& body)
{
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity") {
        return false;
    }
    const QVariant announced = reply.header(QNetworkRequest::ContentLengthHeader);
    return announced.isValid() && body.size() < announced.toLongLong();
}

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

} // namespace

HTTPTransport::HTTPTransport(QUrl baseURL, QString token, QNetworkAccessManager* network)
    : baseURL_(std::move(baseURL)), token_(std::move(token)), network_(network)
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
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setRawHeader("Authorization", "Bearer " + token_.toUtf8());
    request.setRawHeader("Accept", "application/json");
    QByteArray data;
    if (method != QLatin1String("GET")) {
        data = body.serialize();
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    }

    QNetworkAccessManager& network = network_ ? *network_ : NetworkAccess::shared();
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(
        method == QLatin1String("GET") ? network.sendCustomRequest(request, method.toUtf8())
                                       : network.sendCustomRequest(request, method.toUtf8(), data));
    co_await reply.get();

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (isTransportFailure(reply->error()) || (!statusAttribute.isValid() && reply->error() != QNetworkReply::NoError)) {
        throw NetworkError(reply->error(), reply->errorString());
    }
    const QByteArray bytes = reply->readAll();
    if (endedEarly(*reply, bytes)) {
        throw NetworkError(QNetworkReply::RemoteHostClosedError,
                           QStringLiteral("The reply ended before its announced length."));
    }
    QCoro::Task<std::optional<JSONValue>> reading = JSONReading::read(bytes);
    const JSONValue value = (co_await std::move(reading)).value_or(JSONValue());
    const int status = statusAttribute.isValid() ? statusAttribute.toInt() : 500;
    if (status >= 200 && status <= 299) {
        co_return value;
    }
    throw ApiError(status, value);
}

} // namespace tf
