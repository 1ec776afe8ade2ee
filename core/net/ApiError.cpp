/*
 * Turns a failed HTTP reply into an error with a short log text, readers for members of its JSON
 * body and a sentence for the user. The server's own message is preferred, and a text chosen by
 * status stands in when there is none.
 */
#include "core/net/ApiError.h"

#include <QCoreApplication>

namespace tf {

namespace {

QString logText(std::int64_t status, const JSONValue& body)
{
    QString text = QStringLiteral("HTTP %1").arg(status);
    if (const JSONValue* code = body.find(QStringLiteral("error"))) {
        if (auto s = code->stringValue()) {
            // Only the error code goes into this text, cut to 40 characters, while `description`
            // gives the whole body.
            text += QStringLiteral(" (%1)").arg(s->left(40));
        }
    }
    return text;
}

QString statusText(std::int64_t status)
{
    const char* text = nullptr;
    switch (status) {
    case 401: text = "You're signed out. Sign in again."; break;
    case 403: text = "You don't have access to that."; break;
    case 404: text = "That isn't there any more."; break;
    case 409: text = "It changed somewhere else meanwhile. Try again."; break;
    case 429: text = "Too many at once. Try again in a moment."; break;
    default:
        text = status < 500 ? "The server couldn't do that." : "The server had a problem. Try again later.";
    }
    return QCoreApplication::translate("ApiError", text);
}

} // namespace

// The base class is built before the members, so `logText` reads `body` before it is moved into
// `body_`.
ApiError::ApiError(std::int64_t status, JSONValue body)
    : TfError(logText(status, body)), status_(status), body_(std::move(body))
{
}

std::optional<QString> ApiError::stringMember(const QString& key) const
{
    const JSONValue* member = body_.find(key);
    return member ? member->stringValue() : std::nullopt;
}

std::optional<QString> ApiError::code() const
{
    return stringMember(QStringLiteral("error"));
}

std::optional<QString> ApiError::message() const
{
    return stringMember(QStringLiteral("message"));
}

std::optional<std::int64_t> ApiError::retryAfter() const
{
    const JSONValue* member = body_.find(QStringLiteral("retry_after"));
    // A missing member and one that is no number both give nothing.
    if (!member || !member->numberValue()) {
        return std::nullopt;
    }
    return member->intValue();
}

bool ApiError::isRefusal() const noexcept
{
    // So 409 is a refusal, while 429 and everything from 500 up are not.
    return status_ < 500 && status_ != 429;
}

QString ApiError::errorDescription() const
{
    if (auto text = message()) {
        return *text;
    }
    return statusText(status_);
}

QString ApiError::description() const
{
    return QStringLiteral("HTTP %1: %2").arg(status_).arg(body_.description());
}

} // namespace tf
