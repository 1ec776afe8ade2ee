/*
 * Turns a checked email or identity into an account and then into a session reply. Identity
 * sign-in looks for a link first and falls back to the address lookup, creating an account only
 * when both miss. Account.isNew travels from the creating step to the reply's new_account.
 */
#include "server/handlers/SignInAccounts.h"

#include "core/model/values/UUIDv7.h"
#include "server/api/ApiCall.h"
#include "server/api/ServerContext.h"
#include "server/auth/Devices.h"
#include "server/auth/LinkedIdentities.h"
#include "server/model/Accounts.h"
#include "server/request/ApiFailure.h"

namespace tf::server::SignInAccounts {

QString checkedEmail(const ApiCall& call, const QString& email)
{
    if (!Accounts::isValidEmail(email) || Accounts::isReserved(email, call.server.options.guestDomain))
        throw ApiFailure::error(422, QStringLiteral("invalid_email"), QStringLiteral("That doesn't look like an email address"));
    return Accounts::normalizedEmail(email);
}

QString identitySubject(const ApiCall& call, const QString& identityToken)
{
    static const QString devPrefix = QStringLiteral("dev:");
    if (!call.server.options.dev || !identityToken.startsWith(devPrefix))
        throw appleUnavailable();
    return checkedEmail(call, identityToken.mid(devPrefix.size()));
}

ApiFailure appleUnavailable()
{
    return ApiFailure::error(400, QStringLiteral("apple_unavailable"), QStringLiteral("Sign in with Apple isn't available on this server"));
}

Account findOrCreate(ApiCall& call, const QString& email, const QString& name)
{
    if (auto existing = Accounts::findByEmail(call.h, email))
        return Account{*existing, false};
    const QString userId = UUIDv7::generate(call.now);
    // The change is opened for the new user's own id. It is committed before the id is returned,
    // so signedIn adds its device to a stored account.
    Accounts::create(call.change(userId), userId, email, name);
    call.commit();
    return Account{userId, true};
}

Account byIdentity(ApiCall& call, const QString& subject, const QString& name)
{
    if (auto linked = LinkedIdentities::userOf(call.h, subject))
        return Account{*linked, false};
    // The subject serves as the address here, which works because identitySubject returns a
    // checked email.
    const Account account = findOrCreate(call, subject, name);
    // An account keeps the identity it was linked to first.
    if (!LinkedIdentities::isLinked(call.h, account.userId)) {
        // Only an account that existed before is notified of its new link.
        LinkedIdentities::link(call.h, subject, account.userId);
        if (!account.isNew)
            call.notifyAccount(account.userId);
    }
    return account;
}

QString deviceName(const ApiCall& call, const QString& fallback)
{
    return call.text(QStringLiteral("device")).value_or(fallback);
}

JSONValue signedIn(ApiCall& call, const Account& account, const QString& device)
{
    const Devices::Issued issued = Devices::signIn(call.h, account.userId, device, call.now);
    return JSONValue::object({
        {QStringLiteral("token"), issued.token},
        {QStringLiteral("user_id"), account.userId},
        {QStringLiteral("email"), Accounts::emailOf(call.h, account.userId).value_or(QString())},
        {QStringLiteral("new_account"), account.isNew},
        {QStringLiteral("name"), Accounts::nameOf(call.h, account.userId)},
    });
}

} // namespace tf::server::SignInAccounts
