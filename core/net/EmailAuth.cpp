/*
 * Makes the server calls for signing in and out. The sign-in calls gather string fields in a map,
 * post them with postJSON and read the reply as a bare session, a session with an e-mail address
 * or a full SignedIn; calls that differ just in that last step share one post helper. The browser
 * sign-in has two halves: startAppleWeb puts the hash of a fresh verifier into the page address,
 * and a finish call later sends the verifier itself with the code. Nothing is stored here between
 * the halves, so the caller must hold on to the verifier.
 */
#include "core/net/EmailAuth.h"

#include "core/net/ApiError.h"
#include "core/net/SignInRequest.h"

#include "core/model/values/ReplyValues.h"
#include "platform/error/TfError.h"

#include <QCryptographicHash>

#include <array>
#include <map>

namespace tf::EmailAuth {

namespace {

// 32 bytes are 256 bits, which base64url without padding writes as 43 characters.
constexpr std::size_t verifierBytes = 32;

// An empty name counts as absent and its key is left out, while an empty device is still sent as
// an empty string.
void addNameAndDevice(std::map<QString, QString>& body, const std::optional<QString>& name,
    const std::optional<QString>& device)
{
    if (name && !name->isEmpty()) {
        body.emplace(QStringLiteral("name"), *name);
    }
    if (device) {
        body.emplace(QStringLiteral("device"), *device);
    }
}

// A success reply without both strings is a failure of the server.
DevAuth::Session sessionIn(const JSONValue& reply) { return SignedIn::fromReply(reply).session; }

// A reply without an "email" string is no failure here: the address is then empty and the session
// is still returned.
AppleSignIn sessionAndEmail(const JSONValue& reply)
{
    return AppleSignIn {sessionIn(reply), ReplyValues::string(reply, QStringLiteral("email")).value_or(QString())};
}

// Uses "-" and "_" where plain base64 has "+" and "/", and drops the closing "=".
QString base64url(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QCoro::Task<JSONValue> postWebCode(QUrl baseURL, QString code, QString verifier)
{
    std::map<QString, QString> body {{QStringLiteral("code"), code}, {QStringLiteral("verifier"), verifier}};
    const QString path = QStringLiteral("api/sign_in/apple/web");
    co_return co_await postJSON(std::move(baseURL), path, std::move(body));
}

// The parameters are values, not references, because a coroutine can outlive the caller's
// arguments once it is suspended.
QCoro::Task<JSONValue> postCode(QUrl baseURL, QString email, QString code, std::optional<QString> name,
    std::optional<QString> device)
{
    std::map<QString, QString> body {{QStringLiteral("email"), email}, {QStringLiteral("code"), code}};
    addNameAndDevice(body, name, device);
    const QString path = QStringLiteral("api/sign_in/verify");
    co_return co_await postJSON(std::move(baseURL), path, std::move(body));
}

QCoro::Task<JSONValue> postIdentityToken(QUrl baseURL, QString identityToken, std::optional<QString> name,
    std::optional<QString> device)
{
    std::map<QString, QString> body {{QStringLiteral("identity_token"), identityToken}};
    addNameAndDevice(body, name, device);
    const QString path = QStringLiteral("api/sign_in/apple");
    co_return co_await postJSON(std::move(baseURL), path, std::move(body));
}

} // namespace

QCoro::Task<Started> start(QUrl baseURL, QString email)
{
    // Built outside the co_await: GCC 12 fails on QStringLiteral inside its operand.
    std::map<QString, QString> body {{QStringLiteral("email"), email}};
    const QString path = QStringLiteral("api/sign_in");
    const JSONValue reply = co_await postJSON(std::move(baseURL), path, std::move(body));
    Started started;
    const auto sent = reply[QStringLiteral("sent")];
    // A "sent" that is missing or not a boolean counts as false, so a reply has to say outright
    // that the mail went out.
    started.sent = sent && sent->boolValue().value_or(false);
    started.devCode = ReplyValues::string(reply, QStringLiteral("dev_code"));
    started.message = ReplyValues::string(reply, QStringLiteral("message"));
    co_return started;
}

QCoro::Task<DevAuth::Session> verify(
    QUrl baseURL, QString email, QString code, std::optional<QString> name, std::optional<QString> device)
{
    const JSONValue reply = co_await postCode(std::move(baseURL), email, code, name, device);
    co_return sessionIn(reply);
}

QCoro::Task<AppleSignIn> signInWithApple(
    QUrl baseURL, QString identityToken, std::optional<QString> name, std::optional<QString> device)
{
    const JSONValue reply = co_await postIdentityToken(std::move(baseURL), identityToken, name, device);
    co_return sessionAndEmail(reply);
}

// The reply is dropped, so an error status goes unnoticed, but an exception from send still
// reaches the caller.
QCoro::Task<void> signOut(QUrl baseURL, QString token)
{
    const QString method = QStringLiteral("DELETE");
    const QString path = QStringLiteral("api/session");
    co_await SignInRequest::send(std::move(baseURL), method, path, std::nullopt, std::move(token));
}

QCoro::Task<SignedIn> verifyCode(QUrl baseURL, QString email, QString code, std::optional<QString> device)
{
    // Passing no name leaves the "name" key out; verify posts to the same path but can send one.
    const JSONValue reply = co_await postCode(std::move(baseURL), email, code, std::nullopt, device);
    co_return SignedIn::fromReply(reply);
}

QCoro::Task<SignedIn> appleSignIn(
    QUrl baseURL, QString identityToken, std::optional<QString> name, std::optional<QString> device)
{
    const JSONValue reply = co_await postIdentityToken(std::move(baseURL), identityToken, name, device);
    co_return SignedIn::fromReply(reply);
}

// The hash covers the verifier's 43 characters, not the 32 random bytes behind them. Both sides
// must hash the same text, or the proof won't match when the verifier is sent.
QString proofChallenge(const QString& verifier)
{
    return base64url(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
}

AppleWebStart startAppleWeb(const QUrl& baseURL, const QString& device, const SecureRandom::ByteSource& random)
{
    std::array<std::uint8_t, verifierBytes> bytes {};
    // Has to run before the verifier is built: until then the array is all zeros, and each attempt
    // would get the same verifier.
    random(bytes);
    const QString verifier = base64url(QByteArray(reinterpret_cast<const char*>(bytes.data()), verifierBytes));
    QUrl start = SignInRequest::address(baseURL, QStringLiteral("auth/apple"));
    // Encoded by hand: QUrlQuery leaves "+" and other delimiters of a value as they are.
    const QString query = QStringLiteral("challenge=") + QString::fromLatin1(QUrl::toPercentEncoding(proofChallenge(verifier)))
        + QStringLiteral("&device=") + QString::fromLatin1(QUrl::toPercentEncoding(device));
    // StrictMode takes the query as already encoded. A device called "A+B" goes out as
    // "device=A%2BB"; a bare "+" could be read as a space by the server.
    start.setQuery(query, QUrl::StrictMode);
    return AppleWebStart {start, verifier};
}

// Sends the same request as finishAppleWeb, but keeps the whole SignedIn instead of the session
// and address.
QCoro::Task<SignedIn> finishAppleWebSignIn(QUrl baseURL, QString code, QString verifier)
{
    const JSONValue reply = co_await postWebCode(std::move(baseURL), code, verifier);
    co_return SignedIn::fromReply(reply);
}

QCoro::Task<AppleSignIn> finishAppleWeb(QUrl baseURL, QString code, QString verifier)
{
    const JSONValue reply = co_await postWebCode(std::move(baseURL), code, verifier);
    co_return sessionAndEmail(reply);
}

QCoro::Task<SignInOptions> signInOptions(QUrl baseURL)
{
    const QString method = QStringLiteral("GET");
    const QString path = QStringLiteral("api/sign_in/options");
    SignInRequest::Reply reply;
    try {
        reply = co_await SignInRequest::send(std::move(baseURL), method, path, std::nullopt);
    } catch (const TfError&) {
        // No connection or an address refused as insecure: nothing offered.
        co_return SignInOptions {};
    }
    // Needed besides the catch, since an error status comes back from send as an ordinary reply: a
    // 404, or a 200 holding an array, offers nothing.
    if (reply.status != 200 || !reply.body.isObject())
        co_return SignInOptions {};
    co_return SignInOptions {
        ReplyValues::flag(reply.body, QStringLiteral("try_without_account")),
        ReplyValues::flag(reply.body, QStringLiteral("apple_web")),
    };
}

QCoro::Task<bool> offersTrying(QUrl baseURL)
{
    const SignInOptions options = co_await signInOptions(std::move(baseURL));
    co_return options.tryIt;
}

// Sends no address or code, as a guest has none; the address in the result comes from the reply.
QCoro::Task<AppleSignIn> tryWithoutAccount(QUrl baseURL, std::optional<QString> device)
{
    std::map<QString, QString> body;
    if (device)
        body.emplace(QStringLiteral("device"), *device);
    const QString path = QStringLiteral("api/try");
    const JSONValue reply = co_await postJSON(std::move(baseURL), path, std::move(body));
    co_return sessionAndEmail(reply);
}

} // namespace tf::EmailAuth
