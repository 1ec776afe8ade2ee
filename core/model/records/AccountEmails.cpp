/*
 * Builds the account's address list from the server's JSON. Members are read by type, so odd input
 * shrinks the list or falls back to defaults instead of failing the whole read.
 */
#include "core/model/records/AccountEmails.h"

#include "core/model/values/ReplyValues.h"

namespace tf {

AccountEmails AccountEmails::fromJSON(const JSONValue& json)
{
    AccountEmails result;
    for (const JSONValue& element : ReplyValues::array(json, QStringLiteral("emails"))) {
        const std::optional<QString> email = ReplyValues::string(element, QStringLiteral("email"));
        if (email)
            result.emails.push_back(Email {*email, ReplyValues::flag(element, QStringLiteral("main"))});
    }
    const std::optional<JSONValue> max = json[QStringLiteral("max")];
    // An absent "max" and one that intValue() cannot give both end at defaultMax.
    result.max = (max ? max->intValue() : std::nullopt).value_or(defaultMax);
    result.apple = ReplyValues::flag(json, QStringLiteral("apple"));
    return result;
}

} // namespace tf
