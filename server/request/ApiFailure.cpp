/*
 * Builds the server's refusals, each a status with a JSON body. The named ones go through error,
 * except invalidField, which adds the field's own text; code reads the error code back out of the
 * body.
 */
#include "server/request/ApiFailure.h"

namespace tf::server {

// The base class is initialised before the members, so description() still reads the whole body
// before it is moved into body_.
ApiFailure::ApiFailure(int status, JSONValue body)
    : TfError(QStringLiteral("HTTP %1 %2").arg(status).arg(body.description())), status_(status), body_(std::move(body))
{
}

ApiFailure ApiFailure::error(int status, const QString& code, const QString& message)
{
    JSONValue::Object body{{QStringLiteral("error"), code}};
    if (!message.isEmpty())
        body.emplace(QStringLiteral("message"), message);
    return ApiFailure(status, JSONValue(std::move(body)));
}

// Has no message, so the body is just the error code; RefusalWordingTest compares it byte for
// byte.
ApiFailure ApiFailure::noRoute()
{
    return error(404, QStringLiteral("no_route"));
}

ApiFailure ApiFailure::unauthorized()
{
    return error(401, QStringLiteral("unauthorized"), QStringLiteral("You're signed out. Sign in again"));
}

ApiFailure ApiFailure::notFound()
{
    return error(404, QStringLiteral("not_found"), QStringLiteral("That isn't there any more"));
}

ApiFailure ApiFailure::forbidden()
{
    return error(403, QStringLiteral("forbidden"), QStringLiteral("You don't have access to that"));
}

// For "name", "can't be empty" and "A name can't be empty" the body has error "invalid", fields
// {"name": ["can't be empty"]} and the last text as its message.
ApiFailure ApiFailure::invalidField(const QString& field, const QString& text, const QString& message)
{
    JSONValue::Object body{
        {QStringLiteral("error"), QStringLiteral("invalid")},
        {QStringLiteral("fields"), JSONValue::object({{field, JSONValue::array({text})}})},
    };
    if (!message.isEmpty())
        body.emplace(QStringLiteral("message"), message);
    return ApiFailure(422, JSONValue(std::move(body)));
}

ApiFailure ApiFailure::badJson()
{
    return error(400, QStringLiteral("bad_json"), QStringLiteral("The request body isn't valid JSON"));
}

ApiFailure ApiFailure::tooLarge()
{
    return error(413, QStringLiteral("too_large"), QStringLiteral("That request is too large"));
}

// The constructor takes any body, so one without an error, or with one that isn't a string, gives
// an empty code.
QString ApiFailure::code() const
{
    if (const JSONValue* c = body_.find(QStringLiteral("error")))
        return c->stringValue().value_or(QString());
    return {};
}

} // namespace tf::server
