/*
 * Serves the browser's sign-in page and trades the code it yields for a session. page answers a
 * GET with the form and hands a POST to submitted, which stores a hashed code in web_logins beside
 * the challenge, device and address, and redirects to the app with the plain code. finish later
 * looks the row up by the code's hash, deletes it, checks expiry and verifier, and signs in the
 * stored address. The table is all that links the two halves, so createTables must have run first.
 */
#include "server/handlers/WebSignIn.h"

#include "platform/clock/Clock.h"
#include "platform/sql/Database.h"
#include "platform/sql/Handle.h"
#include "server/api/ApiCall.h"
#include "server/api/Router.h"
#include "server/api/ServerContext.h"
#include "server/auth/Secrets.h"
#include "server/handlers/FormBody.h"
#include "server/handlers/HtmlPage.h"
#include "server/handlers/SignInAccounts.h"
#include "server/log/ServerLog.h"
#include "server/model/Accounts.h"
#include "server/request/ApiFailure.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace tf::server::WebSignIn {

namespace {

// Used both as the form's action and in page's test of the path, so the form posts back to where
// it is served.
const QString pagePath = QStringLiteral("/auth/apple");

// The value is percent-encoded because it lands in a query string; key is put in as it stands and
// must already be fit for one.
HttpResponse callback(const QString& key, const QString& value)
{
    return HtmlPage::redirect(QStringLiteral("tallyforge://auth/apple?%1=%2").arg(key, QString::fromLatin1(QUrl::toPercentEncoding(value))));
}

// 43 base64url characters: the SHA-256 of a verifier.
bool isChallenge(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
    return shape.match(text).hasMatch();
}

QString challengeOf(const QString& verifier)
{
    // The digest is 32 bytes, which base64 without padding turns into 43 characters, the length
    // isChallenge asks for. Alphabet and padding must stay as they are, since finish compares the
    // result with the stored challenge as text.
    const QByteArray digest = QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Also shows the form again after a bad address, with problem as a paragraph above it. Challenge
// and device travel in hidden fields, as nothing is stored until a code is issued.
HttpResponse form(int status, const QString& challenge, const QString& device, const QString& problem)
{
    using HtmlPage::escaped;
    // One arg call fills every marker in a single pass, so a "%2" inside a device name stays as
    // typed. formnovalidate lets Cancel submit even when the browser finds the address malformed.
    const QString html = QStringLiteral(
        "<h1>Sign in with Apple</h1><p>This development server signs you in with the address you type.</p>%1"
        "<form method=\"post\" action=\"%2\"><input type=\"hidden\" name=\"challenge\" value=\"%3\">"
        "<input type=\"hidden\" name=\"device\" value=\"%4\"><p><label>Email <input type=\"email\" name=\"email\"></label></p>"
        "<p><button name=\"action\" value=\"continue\">Continue</button> "
        "<button name=\"action\" value=\"cancel\" formnovalidate>Cancel</button></p></form>")
                             .arg(problem.isEmpty() ? QString() : QStringLiteral("<p>%1</p>").arg(escaped(problem)), pagePath,
                                 escaped(challenge), escaped(device));
    return HtmlPage::page(status, QStringLiteral("Sign in"), html);
}

// The posted form: cancel, or a code for the address typed.
HttpResponse submitted(ServerContext& context, const QUrlQuery& fields)
{
    const auto field = [&](const char* name) {
        return fields.queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
    };
    // Checked before the challenge, so cancelling is reported as cancelled even when the other
    // fields are unusable.
    if (field("action") == QLatin1String("cancel"))
        return callback(QStringLiteral("error"), QStringLiteral("cancelled"));
    const QString challenge = field("challenge");
    // The challenge comes back from the browser in a hidden field, so the check made for the GET
    // is repeated.
    if (!isChallenge(challenge))
        return callback(QStringLiteral("error"), QStringLiteral("invalid_request"));
    const QString device = field("device");
    const QString email = field("email");
    if (!Accounts::isValidEmail(email) || Accounts::isReserved(email, context.options.guestDomain))
        return form(422, challenge, device, QStringLiteral("That doesn't look like an email address"));
    const QString code = Secrets::newToken();
    const qint64 expires = context.clock.now().toMSecsSinceEpoch() + codeLifetimeMs;
    // Codes never redeemed are cleared when the next one is issued. Subtracting the lifetime gives
    // back the current time: at 1,000,000 ms expires is 1,600,000, and rows that ended by
    // 1,000,000 go.
    context.db.write([&](sql::Handle& h) {
        h.execute(QStringLiteral("DELETE FROM web_logins WHERE expires_at <= ?"),
            {static_cast<long long>(expires - codeLifetimeMs)});
        h.execute(QStringLiteral("INSERT INTO web_logins (code_hash, challenge, device, email, expires_at) VALUES (?, ?, ?, ?, ?)"),
            {Secrets::hash(code.toUtf8()), challenge, device, Accounts::normalizedEmail(email), static_cast<long long>(expires)});
    });
    return callback(QStringLiteral("code"), code);
}

// Shared by an unknown code and a verifier that does not fit, so both get the same answer.
ApiFailure wrongCode()
{
    return ApiFailure::error(401, QStringLiteral("wrong_code"), QStringLiteral("That sign-in didn't work. Try again"));
}

JSONValue finish(ApiCall& call)
{
    if (!call.server.options.dev)
        throw SignInAccounts::appleUnavailable();
    const QString hash = Secrets::hash(call.text(QStringLiteral("code")).value_or(QString()).toUtf8());
    auto login = call.h.queryOne(QStringLiteral("SELECT challenge, device, email, expires_at FROM web_logins WHERE code_hash = ?"),
        {hash});
    if (!login)
        throw wrongCode();
    // Single use: whatever this try brings, the code is spent.
    call.h.execute(QStringLiteral("DELETE FROM web_logins WHERE code_hash = ?"), {hash});
    // A code has expired from the very millisecond in expires_at. The failure goes through
    // failAfterCommit, not a throw, so that the delete above is kept.
    if (login->integer(QStringLiteral("expires_at")) <= call.now.toMSecsSinceEpoch()) {
        call.failAfterCommit(ApiFailure::error(401, QStringLiteral("code_expired"),
            QStringLiteral("That sign-in has expired. Try again")));
        return {};
    }
    if (challengeOf(call.text(QStringLiteral("verifier")).value_or(QString())) != login->text(QStringLiteral("challenge"))) {
        call.failAfterCommit(wrongCode());
        return {};
    }
    // Address and device are read from the stored row, not from this request, so the caller cannot
    // swap them after the form was submitted.
    const SignInAccounts::Account account = SignInAccounts::byIdentity(call, login->text(QStringLiteral("email")), {});
    const QString device = login->text(QStringLiteral("device"));
    return SignInAccounts::signedIn(call, account, device.isEmpty() ? QStringLiteral("Unknown device") : device);
}

} // namespace

// There is no IF NOT EXISTS, so a second run on the same database fails. expires_at holds
// milliseconds since the epoch.
void createTables(sql::Handle& h)
{
    h.executeScript(QStringLiteral(
        "CREATE TABLE web_logins (code_hash TEXT PRIMARY KEY NOT NULL, challenge TEXT NOT NULL, device TEXT NOT NULL,"
        " email TEXT NOT NULL, expires_at INTEGER NOT NULL);"));
}

void add(Router& root)
{
    // The caller has no session yet; the code and the verifier stand in for one.
    root.post(QStringLiteral("/api/sign_in/apple/web"), finish, Router::Auth::None);
}

std::optional<HttpStart> page(ServerContext& context, const HttpRequest& head)
{
    if (head.path != pagePath || (head.method != QLatin1String("GET") && head.method != QLatin1String("POST")))
        return std::nullopt;
    const auto logged = [&](HttpResponse response) {
        context.log.request(head.method, head.target(), response.status);
        return HttpStart{std::move(response), nullptr};
    };
    // Comes before the method is looked at, so outside development a posted form is turned away
    // without its body being read.
    if (!context.options.dev)
        return logged(callback(QStringLiteral("error"), QStringLiteral("unavailable")));
    // The status depends on fields not yet read, so this branch does not log. The callback keeps a
    // reference to context, which must outlive the body.
    if (head.method == QLatin1String("POST"))
        return HttpStart{std::nullopt,
            std::make_unique<FormBody>(context, head, [&context](const QUrlQuery& fields) { return submitted(context, fields); })};
    const QString challenge = head.query.queryItemValue(QStringLiteral("challenge"), QUrl::FullyDecoded);
    if (!isChallenge(challenge))
        return logged(callback(QStringLiteral("error"), QStringLiteral("invalid_request")));
    return logged(form(200, challenge, head.query.queryItemValue(QStringLiteral("device"), QUrl::FullyDecoded), {}));
}

} // namespace tf::server::WebSignIn
