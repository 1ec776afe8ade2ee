/*
 * Answers the two calls a program makes before it has an account, both keyed by the token it
 * brings itself. start registers the token and returns the code for a person to open; wait looks
 * the same token up and either answers with the outcome or parks its reply in AgentSignInWaits.
 * start has to come first, as a token that was not registered gets 404 from wait.
 */
#include "server/handlers/AgentSignInRoutes.h"

#include "server/api/ApiCall.h"
#include "server/api/Router.h"
#include "server/auth/AgentSignIns.h"
#include "server/handlers/AgentSignInWaits.h"
#include "server/request/ApiFailure.h"

namespace tf::server::AgentSignInRoutes {

namespace {

constexpr qsizetype maxTextCharacters = 200;

QString tokenOf(const ApiCall& call)
{
    const QString token = call.text(QStringLiteral("token")).value_or(QString());
    // Checked before any lookup, so a malformed token is 422 and a well-formed unknown one 404.
    if (!AgentSignIns::isToken(token))
        throw ApiFailure::invalidField(QStringLiteral("token"), QStringLiteral("is not 43 base64url characters"),
            QStringLiteral("That sign-in token isn't valid"));
    return token;
}

QString textOf(const ApiCall& call, const char* key)
{
    const auto text = call.text(QString::fromLatin1(key));
    // The length counts before trimming. A missing text is refused, an empty one passes.
    if (!text || text->size() > maxTextCharacters)
        throw ApiFailure::invalidField(QString::fromLatin1(key), QStringLiteral("is not a short text"),
            QStringLiteral("The sign-in needs short agent and device texts"));
    return text->trimmed();
}

JSONValue start(ApiCall& call, AgentSignInWaits& waits)
{
    // Comes before the token is read, so a caller over the limit gets 429 even with an invalid
    // body.
    if (auto wait = waits.tooOften(QStringLiteral("start"), call.remote)) {
        throw ApiFailure(429, JSONValue::object({{QStringLiteral("error"), QStringLiteral("rate_limited")},
                                  {QStringLiteral("message"), QStringLiteral("Too many sign-ins at once. Try again in a moment")},
                                  {QStringLiteral("retry_after"), JSONValue(*wait)}}));
    }
    const QString token = tokenOf(call);
    const auto code = AgentSignIns::start(call.h, token, textOf(call, "agent"), textOf(call, "device"), call.now);
    if (!code)
        throw ApiFailure::error(409, QStringLiteral("token_taken"), QStringLiteral("That sign-in token is in use already"));
    return JSONValue::object({{QStringLiteral("code"), *code},
        {QStringLiteral("expires_in"), JSONValue(static_cast<int>(AgentSignIns::lifetimeMs / 1000))}});
}

JSONValue wait(ApiCall& call, AgentSignInWaits& waits)
{
    const auto signIn = AgentSignIns::byToken(call.h, tokenOf(call), call.now);
    if (!signIn)
        throw ApiFailure::notFound();
    // Allowed, denied or expired: nothing is left to wait for.
    if (signIn->status != QLatin1String("waiting"))
        return JSONValue::object({{QStringLiteral("status"), signIn->status}});
    // The answer goes out later through the handle from replyLater; the empty object returned
    // below is not what the program receives.
    waits.hold(signIn->id, call.replyLater(), signIn->expiresAtMs);
    return JSONValue::Object{};
}

} // namespace

void add(Router& root, AgentSignInWaits& waits)
{
    // The handlers keep a reference, so waits must outlive the router.
    root.post(QStringLiteral("/api/sign_in/agent"), [&waits](ApiCall& call) { return start(call, waits); }, Router::Auth::None);
    root.post(QStringLiteral("/api/sign_in/agent/wait"), [&waits](ApiCall& call) { return wait(call, waits); },
        Router::Auth::None);
}

} // namespace tf::server::AgentSignInRoutes
