/*
 * Sends one HTTP request to a server's base address and returns its status and JSON body. send()
 * throws when no HTTP answer came, but hands back an error status as a normal reply; postJSON()
 * builds on it and turns each status outside 200 to 299 into an ApiError.
 */
#include "core/net/SignInRequest.h"

#include "core/net/ApiError.h"
#include "core/net/NetworkAccess.h"
#include "core/net/NetworkError.h"
#include "core/net/ServerSecurity.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace tf {

namespace {

constexpr int timeoutMs = 60'000;

// The coroutine may resume inside one of the reply's own signals, where deleting it at once would
// be unsafe.
struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

} // namespace

QUrl SignInRequest::address(const QUrl& baseURL, const QString& path)
{
    QUrl url = baseURL;
    QString base = url.path();
    while (base.endsWith(QLatin1Char('/'))) {
        base.chop(1);
    }
    url.setPath(base + QLatin1Char('/') + path);
    return url;
}

QCoro::Task<SignInRequest::Reply> SignInRequest::send(
    QUrl baseURL, QString method, QString path, std::optional<JSONValue> body, QString token)
{
    // Comes first, so neither token nor body is sent to a refused address.
    ServerSecurity::requireSecureOrLoopback(baseURL);
    const QUrl url = address(baseURL, path);
    if (!url.isValid() || url.host().isEmpty()) {
        throw NetworkError(QNetworkReply::ProtocolInvalidOperationError,
            QStringLiteral("no request address can be formed for %1").arg(path));
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    // A redirect to another scheme, host or port is not followed, so the token stays with this
    // server.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    QByteArray data;
    if (body) {
        data = body->serialize();
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    }
    if (!token.isEmpty()) {
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    }
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(
        NetworkAccess::shared().sendCustomRequest(request, method.toUtf8(), data));
    co_await reply.get();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Qt reports an error for a status such as 404 too, so just an error without any status is a
    // network failure.
    if (!status.isValid() && reply->error() != QNetworkReply::NoError) {
        throw NetworkError(reply->error(), reply->errorString());
    }
    Reply result;
    // No status and no error counts as 500, which postJSON() treats as a failure.
    result.status = status.isValid() ? status.toInt() : 500;
    // A body that isn't JSON becomes an empty value, so the status still reaches the caller.
    result.body = JSONValue::tryParse(reply->readAll()).value_or(JSONValue());
    co_return result;
}

QCoro::Task<JSONValue> postJSON(QUrl baseURL, QString path, std::map<QString, QString> body)
{
    JSONValue::Object object;
    for (auto& [key, value] : body) {
        object.emplace(key, JSONValue(value));
    }
    // Built outside the co_await: GCC 12 fails on QStringLiteral inside its operand.
    const QString method = QStringLiteral("POST");
    const SignInRequest::Reply reply
        = co_await SignInRequest::send(std::move(baseURL), method, std::move(path), JSONValue(std::move(object)));
    if (reply.status < 200 || reply.status > 299) {
        throw ApiError(reply.status, reply.body);
    }
    co_return reply.body;
}

} // namespace tf
