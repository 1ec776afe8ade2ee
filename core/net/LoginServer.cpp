/*
 * Picks the server that a command-line sign-in talks to, and words the sentence shown when picking
 * it or signing in fails. resolve takes the first text that isn't blank, parses a copy without its
 * trailing slash and throws a Problem when the address can't be used. describe sorts a caught
 * exception by its dynamic type: an HTTP reply goes to describeApiError, while network failures
 * and the rest quote the error's own text with tokens redacted. Nothing is kept between calls.
 */
#include "core/net/LoginServer.h"

#include "core/net/ApiError.h"
#include "core/net/NetworkError.h"
#include "core/net/Redaction.h"
#include "core/net/ServerChoice.h"
#include "core/net/ServerSecurity.h"

namespace tf::LoginServer {

QString developmentURL()
{
    return ServerChoice::thisMacURL();
}

namespace {

const QString exampleAddress = QStringLiteral("https://tallyforge.example.com");

// Blank text counts as not given, so a --server of three spaces falls through to the next choice
// instead of being refused as an address.
std::optional<QString> given(const std::optional<QString>& text)
{
    if (!text) {
        return std::nullopt;
    }
    const QString trimmed = text->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// LocalizedError comes first because a type such as Problem is also a TfError, and its sentence
// for the user should win. The cast goes sideways, as LocalizedError doesn't derive from
// std::exception.
QString ownDescription(const std::exception& error)
{
    if (const auto* localized = dynamic_cast<const LocalizedError*>(&error)) {
        return localized->localizedDescription();
    }
    if (const auto* own = dynamic_cast<const TfError*>(&error)) {
        return own->message();
    }
    return QString::fromUtf8(error.what());
}

QString describeApiError(const ApiError& error, const QString& server, bool withToken)
{
    const auto status = error.status();
    if (status >= 500) {
        // One pass: a "%" in the typed server text must not take the status's place.
        return QStringLiteral("%1 had a problem (%2). Is that the right server? Give the one the token or account is on with --server.")
            .arg(server, QString::number(status));
    }
    if (status == 404) {
        return QStringLiteral("%1 doesn't look like a Tallyforge server (404). Check the address given with --server.").arg(server);
    }
    // Without a token a 401 can't be blamed on one, so it falls through to the general refusal
    // below.
    if (status == 401 && withToken) {
        return QStringLiteral("That token doesn't work on %1. Is it from this server? Give the right one with --server.").arg(server);
    }
    // The message wins over the error code, and the whole body is the last resort: {"x":1} has
    // neither, so the JSON itself is shown.
    const QString reason = error.message().value_or(error.code().value_or(error.body().description()));
    return QStringLiteral("%1 refused (%2): %3").arg(server, QString::number(status), reason);
}

} // namespace

// The base is built before the members, so describe still sees the whole text; the move into text_
// comes after it.
Problem::Problem(Kind kind, QString text)
    : TfError(describe(kind, text))
    , kind_(kind)
    , text_(std::move(text))
{
}

QString Problem::description() const
{
    return describe(kind_, text_);
}

QString Problem::describe(Kind kind, const QString& text)
{
    switch (kind) {
    case Kind::notAnAddress:
        return QStringLiteral("\"%1\" isn't a server address: give one like %2.").arg(text, exampleAddress);
    case Kind::none:
        return QStringLiteral("Which server? Give --server (for example --server %1), or --dev for the development server on this Mac (%2).")
            .arg(ServerChoice::productionURL(), developmentURL());
    case Kind::notSecure:
        break;
    }
    return QStringLiteral("\"%1\" would send the sign-in in clear: give an https address (plain http is only for this machine).")
        .arg(text);
}

QUrl resolve(const std::optional<QString>& server, const std::optional<QString>& environment, bool dev)
{
    QString text;
    if (const auto s = given(server)) {
        text = *s;
    } else if (const auto e = given(environment)) {
        text = *e;
    } else if (dev) {
        text = developmentURL();
    } else {
        throw Problem::none();
    }
    QString address = text;
    if (address.endsWith(QLatin1Char('/'))) {
        address.chop(1);
    }
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        throw Problem::notAnAddress(text);
    }
    if (scheme == QLatin1String("http") && !ServerSecurity::isLoopbackHost(url.host())) {
        throw Problem::notSecure(text);
    }
    return url;
}

QString describe(const std::exception& error, const QString& server, bool withToken)
{
    if (const auto* api = dynamic_cast<const ApiError*>(&error)) {
        return describeApiError(*api, server, withToken);
    }
    if (dynamic_cast<const NetworkError*>(&error)) {
        return QStringLiteral("Couldn't reach %1: %2 Check the address given with --server.")
            .arg(server, Redaction::redactTokens(ownDescription(error)));
    }
    return QStringLiteral("Signing in to %1 failed: %2").arg(server, Redaction::redactTokens(ownDescription(error)));
}

} // namespace tf::LoginServer
