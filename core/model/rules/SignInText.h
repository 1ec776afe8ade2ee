#pragma once

#include <QString>

namespace tf {

// The fixed texts of the sign-in window.
namespace SignInText {

QString tagline();
QString emailButton();
QString codeButton();
QString appleButton();
QString newHere();
QString otherServer();
QString changeServer();
QString signingIn(const QString& to);

} // namespace SignInText
} // namespace tf
