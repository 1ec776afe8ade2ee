#include "core/net/EmailAuth.h"

#include "core/net/ApiError.h"
#include "core/net/SignInRequest.h"

#include <map>

namespace tf::EmailAuth {

namespace {

std::optional<QString> stringAt(const JSONValue& reply, const char* key)
{
    const auto value = reply[QString::fromLatin1(key)];
    return value ? value->stringValue() : std::nullopt;
}

// A success reply without both strings is a failure of the server.
DevAuth::Session sessionIn(const JSONValue& reply)
{
    const auto token = stringAt(reply, "token");
    const auto userID = stringAt(reply, "user_id");
    if (!token || !userID) {
        throw ApiError(500, reply);
    }
    return DevAuth::Session {*token, *userID};
}

void addNameAndDevice(std::map<QString, QString>& body, const std::optional<QString>& name,
    const std::optional<QString>& device)
{
    if (name && !name->isEmpty()) {
        body.emplace(QStringLiteral("name"), *name);
    }
    if (device) {
        body.emplace(QStringLiteral("device"), *device);
    }
}

} // namespace

QCoro::Task<Started> start(QUrl baseURL, QString email)
{
    // Built outside the co_await: GCC 12 fails on QStringLiteral inside its operand.
    std::map<QString, QString> body {{QStringLiteral("email"), email}};
    const QString path = QStringLiteral("api/sign_in");
    const JSONValue reply = co_await postJSON(std::move(baseURL), path, std::move(body));
    Started started;
    const auto sent = reply[QStringLiteral("sent")];
    started.sent = sent && sent->boolValue().value_or(false);
    started.devCode = stringAt(reply, "dev_code");
    started.message = stringAt(reply, "message");
    co_return started;
}

QCoro::Task<DevAuth::Session> verify(
    QUrl baseURL, QString email, QString code, std::optional<QString> name, std::optional<QString> device)
{
    std::map<QString, QString> body {{QStringLiteral("email"), email}, {QStringLiteral("code"), code}};
    addNameAndDevice(body, name, device);
    const QString path = QStringLiteral("api/sign_in/verify");
    const JSONValue reply = co_await postJSON(std::move(baseURL), path, std::move(body));
    co_return sessionIn(reply);
}

QCoro::Task<AppleSignIn> signInWithApple(
    QUrl baseURL, QString identityToken, std::optional<QString> name, std::optional<QString> device)
{
    std::map<QString, QString> body {{QStringLiteral("identity_token"), identityToken}};
    addNameAndDevice(body, name, device);
    const QString path = QStringLiteral("api/sign_in/apple");
    const JSONValue reply = co_await postJSON(std::move(baseURL), path, std::move(body));
    co_return AppleSignIn {sessionIn(reply), stringAt(reply, "email").value_or(QString())};
}

QCoro::Task<void> signOut(QUrl baseURL, QString token)
{
    const QString method = QStringLiteral("DELETE");
    const QString path = QStringLiteral("api/session");
    co_await SignInRequest::send(std::move(baseURL), method, path, std::nullopt, std::move(token));
}

} // namespace tf::EmailAuth
