/*
 * Turns a sign-in reply into a SignedIn value, with the session required and the rest optional.
 */
#include "core/net/SignedIn.h"

#include "core/model/values/ReplyValues.h"
#include "core/model/rules/SignInName.h"
#include "core/net/ApiError.h"

namespace tf {

SignedIn SignedIn::fromReply(const JSONValue& reply)
{
    const std::optional<QString> token = ReplyValues::string(reply, QStringLiteral("token"));
    const std::optional<QString> userID = ReplyValues::string(reply, QStringLiteral("user_id"));
    // A wrong type reads as missing, so {"token":5,"user_id":"u"} throws here as well.
    if (!token || !userID)
        throw ApiError(500, reply);
    return SignedIn {
        DevAuth::Session {*token, *userID},
        ReplyValues::string(reply, QStringLiteral("email")),
        ReplyValues::flag(reply, QStringLiteral("new_account")),
        ReplyValues::string(reply, QStringLiteral("name")),
    };
}

// No name, or no guess from it, ends as empty text.
QString SignedIn::suggestedName() const { return SignInName::guess(name.value_or(QString())).value_or(QString()); }

} // namespace tf
