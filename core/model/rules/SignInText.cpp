/*
 * Returns the sign-in window's wording as fixed English strings, kept in one place.
 */
#include "core/model/rules/SignInText.h"

namespace tf::SignInText {

QString tagline()
{
    return QStringLiteral("To-do lists for you and the people you share them with. Free, and run by volunteers.");
}

QString emailButton() { return QStringLiteral("Email Me a Code"); }
QString codeButton() { return QStringLiteral("Sign In"); }
QString appleButton() { return QStringLiteral("Sign in with Apple"); }
QString newHere() { return QStringLiteral("New here? Signing in creates your account."); }
QString otherServer() { return QStringLiteral("Use another server\u2026"); }
QString changeServer() { return QStringLiteral("Change Server\u2026"); }
// The one text with a variable part: `to` is appended unchanged, so "example.org:8443" keeps its
// port.
QString signingIn(const QString& to) { return QStringLiteral("Signing in to ") + to; }

} // namespace tf::SignInText
