#pragma once

#include "core/net/DevAuth.h"
#include "core/net/SignedIn.h"
#include "platform/random/SecureRandom.h"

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

// The code sign-in and the identity-token sign-in read as a SignedIn. The
// values are sent exactly as given; an absent device leaves its key out.
QCoro::Task<SignedIn> verifyCode(QUrl baseURL, QString email, QString code, std::optional<QString> device);
QCoro::Task<SignedIn> appleSignIn(
    QUrl baseURL, QString identityToken, std::optional<QString> name, std::optional<QString> device);

// The browser sign-in: the page to open, and the proof-key verifier the
// caller keeps in memory for this one attempt.
struct AppleWebStart {
    QUrl start;
    QString verifier;
};

// "auth/apple?challenge=…&device=…", the challenge being the S256 proof of a
// verifier made from 32 bytes of `random`. A failing source throws its
// RandomSourceError: there is no verifier to fall back on.
AppleWebStart startAppleWeb(const QUrl& baseURL, const QString& device,
    const SecureRandom::ByteSource& random = SecureRandom::fill);
// The base64url (no padding) SHA-256 of the verifier's characters.
QString proofChallenge(const QString& verifier);
// Trade the code from the page's redirect and the verifier for a session
// ("api/sign_in/apple/web").
QCoro::Task<SignedIn> finishAppleWebSignIn(QUrl baseURL, QString code, QString verifier);
QCoro::Task<AppleSignIn> finishAppleWeb(QUrl baseURL, QString code, QString verifier);

struct SignInOptions {
    bool tryIt = false;
    bool appleWeb = false;
};

// Never fails: anything but a status of exactly 200 with a JSON object,
// including no connection or a refused address, offers nothing.
QCoro::Task<SignInOptions> signInOptions(QUrl baseURL);
QCoro::Task<bool> offersTrying(QUrl baseURL);

// A guest session ("api/try"): the session and the placeholder address.
QCoro::Task<AppleSignIn> tryWithoutAccount(QUrl baseURL, std::optional<QString> device);

} // namespace tf::EmailAuth
