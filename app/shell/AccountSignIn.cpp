/*
 * Turns the server's sign-in replies into saved accounts. The entry points check the server
 * address first, then wait for the server, and save before they return. Where a caller passes
 * `keep`, it is asked between the answer and the save, so a sign-in given up meanwhile leaves
 * nothing behind. Server errors that the user can act on are replaced by AppError sentences on the
 * way out.
 */
#include "app/shell/Account.h"

#include "app/shell/AppError.h"
#include "core/net/ApiError.h"
#include "core/net/DevAuth.h"
#include "core/net/EmailAuth.h"
#include "core/net/SignedIn.h"
#include "core/net/UserFacingError.h"

#include <QCoreApplication>
#include <QSysInfo>

namespace tf::app {
namespace {

// Account is no QObject and has no tr() of its own; this one looks texts up in the "Account"
// context.
QString tr(const char* text)
{
    return QCoreApplication::translate("Account", text);
}

AppError badAddress()
{
    return AppError(tr("That server address doesn't look right."));
}

void requireKept(const Account::Keep& keep)
{
    // No `keep` at all counts as a yes.
    if (keep && !keep()) {
        throw SignInDropped("the sign-in was given up before its account was saved");
    }
}

} // namespace

QUrl Account::requireServerURL(const QString& server)
{
    const std::optional<QUrl> url = serverURL(server);
    if (!url) {
        throw badAddress();
    }
    return *url;
}

std::optional<QUrl> Account::serverURL(const QString& server)
{
    if (server.isEmpty()) {
        return std::nullopt;
    }
    const QUrl url(server, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        return std::nullopt;
    }
    return url;
}

QString Account::deviceName()
{
    const QString host = QSysInfo::machineHostName();
    return host.isEmpty() ? tr("Computer") : host;
}

QCoro::Task<Account::CodeSent> Account::requestCode(QString server, QString email)
{
    // Throws before any request is made.
    const QUrl url = requireServerURL(server);
    const EmailAuth::Started started = co_await EmailAuth::start(url, email);
    co_return CodeSent{started.devCode, started.message};
}

QCoro::Task<Account::Verified> Account::saveSignedIn(
    QString server, std::optional<QString> email, SignedIn reply, SecretStore& secrets, Keep keep)
{
    requireKept(keep);
    // The address the caller gave wins over the one in the reply; with neither, the e-mail is
    // empty.
    const Account account{server, email ? *email : reply.email.value_or(QString()), reply.session.token,
        reply.session.userID};
    // A save that throws ends the sign-in here, so no Verified is returned for an account that was
    // not written.
    co_await account.save(secrets);
    std::optional<QString> guess;
    if (reply.newAccount) {
        guess = reply.suggestedName();
    }
    co_return Verified{account, guess};
}

QCoro::Task<Account::Verified> Account::verify(QString server, QString email, QString code, SecretStore& secrets, Keep keep)
{
    const QUrl url = requireServerURL(server);
    std::optional<SignedIn> reply;
    try {
        reply = co_await EmailAuth::verifyCode(url, email, code, deviceName());
    } catch (const ApiError& error) {
        // Other failures, such as a server error, pass through unchanged as ApiError.
        if (error.status() != 401) {
            throw;
        }
        if (error.code() == QStringLiteral("wrong_code")) {
            throw AppError(tr("That code isn't right."));
        }
        throw AppError(tr("That code has expired. Send a new one."));
    }
    // saveSignedIn() asks `keep`, so it is not asked here as well.
    co_return co_await saveSignedIn(server, email, std::move(*reply), secrets, keep);
}

QCoro::Task<Account> Account::guest(QString server, SecretStore& secrets, Keep keep)
{
    const QUrl url = requireServerURL(server);
    std::optional<EmailAuth::AppleSignIn> started;
    try {
        started = co_await EmailAuth::tryWithoutAccount(url, deviceName());
    } catch (const ApiError& error) {
        throw AppError(UserFacingError::words(error));
    }
    // This path does not go through saveSignedIn(), so it has to ask for itself before saving.
    requireKept(keep);
    const Account account{server, started->email, started->session.token, started->session.userID};
    co_await account.save(secrets);
    co_return account;
}

QCoro::Task<Account> Account::devSignIn(QString server, QString email, QString name, SecretStore& secrets)
{
    const QUrl url = requireServerURL(server);
    // An empty name is sent as no name. There is no `keep` here, so the account is saved as soon
    // as the server has answered.
    const DevAuth::Session session
        = co_await DevAuth::signIn(url, email, name.isEmpty() ? std::nullopt : std::optional<QString>(name));
    const Account account{server, email, session.token, session.userID};
    co_await account.save(secrets);
    co_return account;
}

} // namespace tf::app
