#pragma once

#include "core/net/DevAuth.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>

namespace tf::EmailAuth {

struct Started {
    bool sent = false;
    // Only a development server sends the code back.
    std::optional<QString> devCode;
    std::optional<QString> message;
};

struct AppleSignIn {
    DevAuth::Session session;
    QString email;
};

// Asks the server to e-mail a sign-in code ("api/sign_in").
QCoro::Task<Started> start(QUrl baseURL, QString email);
// Confirms the code ("api/sign_in/verify").
QCoro::Task<DevAuth::Session> verify(
    QUrl baseURL, QString email, QString code, std::optional<QString> name, std::optional<QString> device);
// Signs in with an identity token from Sign in with Apple ("api/sign_in/apple").
QCoro::Task<AppleSignIn> signInWithApple(
    QUrl baseURL, QString identityToken, std::optional<QString> name, std::optional<QString> device);
// Ends the session ("DELETE api/session"); any reply counts as done.
QCoro::Task<void> signOut(QUrl baseURL, QString token);

} // namespace tf::EmailAuth
