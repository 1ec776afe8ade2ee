/*
 * Signs in with an email and optional name, and converts sessions to and from JSON. signIn() posts
 * the body through SignInRequest, turns any status but 200 into an ApiError, and hands the rest to
 * Session::fromJSON().
 */
#include "core/net/DevAuth.h"

#include "core/net/ApiError.h"
#include "core/net/SignInRequest.h"

namespace tf::DevAuth {

Session Session::fromJSON(const JSONValue& json)
{
    const auto token = json[QStringLiteral("token")];
    const auto userID = json[QStringLiteral("user_id")];
    // A missing member and one that isn't a string both end as none, so they share one error.
    const auto tokenText = token ? token->stringValue() : std::nullopt;
    const auto userText = userID ? userID->stringValue() : std::nullopt;
    if (!tokenText || !userText) {
        throw JSONError(QStringLiteral("a session needs the strings \"token\" and \"user_id\""));
    }
    return Session {*tokenText, *userText};
}

JSONValue Session::toJSON() const
{
    return JSONValue::object({{QStringLiteral("token"), token}, {QStringLiteral("user_id"), userID}});
}

QCoro::Task<Session> signIn(QUrl baseURL, QString email, std::optional<QString> name)
{
    JSONValue::Object body {{QStringLiteral("email"), JSONValue(email)}};
    // Without a name the key is left out, not sent as null.
    if (name) {
        body.emplace(QStringLiteral("name"), JSONValue(*name));
    }
    // Built outside the co_await: GCC 12 fails on QStringLiteral inside its operand.
    const QString method = QStringLiteral("POST");
    const QString path = QStringLiteral("api/dev/session");
    const SignInRequest::Reply reply = co_await SignInRequest::send(std::move(baseURL), method, path, JSONValue(std::move(body)));
    // Checked before parsing, so a refusal keeps its status and body instead of surfacing as a
    // JSONError. A 201 is refused too.
    if (reply.status != 200) {
        throw ApiError(reply.status, reply.body);
    }
    co_return Session::fromJSON(reply.body);
}

} // namespace tf::DevAuth
