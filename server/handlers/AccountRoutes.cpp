/*
 * Serves the account's routes, each of which first passes self, so the id in the path must be the
 * caller's. Adding an address and deleting the account work in two requests: one mails a code
 * under a purpose naming the account, the other checks it under the same purpose and address
 * before acting. Address rules are left to AccountAddresses, the mailed link to EmailLinks and the
 * erasing to AccountDeletion. Refusals are thrown as ApiFailure, except for a bad code, which is
 * reported after the commit.
 */
#include "server/handlers/AccountRoutes.h"

#include "server/api/ApiCall.h"
#include "server/api/Router.h"
#include "server/api/ServerContext.h"
#include "server/auth/LinkedIdentities.h"
#include "server/auth/SignInCodes.h"
#include "server/handlers/AccountAddresses.h"
#include "server/handlers/AccountDeletion.h"
#include "server/handlers/EmailLinks.h"
#include "server/handlers/SignInAccounts.h"
#include "server/mail/Outbox.h"
#include "server/model/Accounts.h"
#include "server/request/ApiFailure.h"

namespace tf::server::AccountRoutes {

namespace {

const QString kEmail = QStringLiteral("email");

// Only the account's own sessions reach its account routes, never a
// connection token.
const QString& self(ApiCall& call)
{
    if (call.arg(0) != call.caller.userId || !call.caller.allScopes)
        throw ApiFailure::forbidden();
    return call.caller.userId;
}

// Codes are kept per purpose and account, so another account's code for
// the same address never stands in for this one's.
QString addEmailPurpose(const QString& userId)
{
    return QStringLiteral("add_email:") + userId;
}

// The id has to stay last, after the colon: AccountDeletion finds an account's leftover codes by
// that ending.
QString deletionPurpose(const QString& userId)
{
    return QStringLiteral("delete_account:") + userId;
}

// Outside development the code is left out of the reply, so it reaches the user by mail alone.
JSONValue withDevCode(ApiCall& call, JSONValue::Object reply, const QString& code)
{
    if (call.server.options.dev)
        reply.emplace(QStringLiteral("dev_code"), code);
    return JSONValue(std::move(reply));
}

// The phrase in `what` completes the sentence, as in "Your code to delete your account is 123456."
// The plain code is returned for withDevCode.
QString mailCode(ApiCall& call, const QString& purpose, const QString& email, const QString& subject, const QString& what)
{
    const QString code = SignInCodes::issue(call.h, call.server.codeKey, purpose, email, call.now);
    call.server.outbox.send(email, subject, QStringLiteral("Your code %1 is %2. It works once, for 15 minutes.").arg(what, code),
        call.now);
    return code;
}

// A wrong try is counted (the transaction commits) and answered 422.
bool codeAccepted(ApiCall& call, const QString& purpose, const QString& email)
{
    // A request without a code is checked as an empty one.
    const QString code = call.text(QStringLiteral("code")).value_or(QString());
    switch (SignInCodes::check(call.h, call.server.codeKey, purpose, email, code, call.now)) {
    case SignInCodes::Check::Ok:
        return true;
    case SignInCodes::Check::Wrong:
        // Set on the call instead of thrown, so the handler ends normally and its empty reply
        // gives way to this failure. Callers must change nothing once they get false.
        call.failAfterCommit(ApiFailure::error(422, QStringLiteral("wrong_code"), QStringLiteral("That code isn't right")));
        return false;
    // Also the answer for a code that was never sent and for one spent by five wrong tries.
    case SignInCodes::Check::Expired:
        call.failAfterCommit(ApiFailure::error(422, QStringLiteral("code_expired"),
            QStringLiteral("That code has expired. Send a new one")));
        return false;
    }
    return false;
}

JSONValue emailCode(ApiCall& call)
{
    // The address and the room for it are checked before anything is issued, so a refused request
    // sends no mail.
    const QString& userId = self(call);
    const QString email = AccountAddresses::freeAddress(call, call.text(kEmail).value_or(QString()));
    AccountAddresses::requireRoom(call, userId);
    const QString code = mailCode(call, addEmailPurpose(userId), email, QStringLiteral("Your Tallyforge code"),
        QStringLiteral("to add this address"));
    return withDevCode(call, {}, code);
}

JSONValue confirmEmail(ApiCall& call)
{
    const QString& userId = self(call);
    // Checked again because another account may have taken the address since the code was mailed.
    // It also gives the same normalised form the code was issued for, whatever case the user typed
    // this time.
    const QString email = AccountAddresses::freeAddress(call, call.text(kEmail).value_or(QString()));
    if (codeAccepted(call, addEmailPurpose(userId), email))
        AccountAddresses::add(call, userId, email);
    return JSONValue::Object{};
}

JSONValue emails(ApiCall& call)
{
    return AccountAddresses::listing(call, self(call));
}

JSONValue sendEmailLink(ApiCall& call)
{
    const QString& userId = self(call);
    const QString email = AccountAddresses::freeAddress(call, call.text(kEmail).value_or(QString()));
    AccountAddresses::requireRoom(call, userId);
    // The mail carries the full link; a development server also returns its path.
    const QString path = EmailLinks::send(call, email);
    JSONValue::Object reply;
    if (call.server.options.dev)
        reply.emplace(QStringLiteral("link"), path);
    return JSONValue(std::move(reply));
}

JSONValue removeEmail(ApiCall& call)
{
    AccountAddresses::remove(call, self(call), call.text(kEmail).value_or(QString()));
    return JSONValue::Object{};
}

// Links a sign-in identity. A guest takes the identity's address as its
// own, and a name that comes with it.
JSONValue linkIdentity(ApiCall& call)
{
    const QString& userId = self(call);
    const QString subject = SignInAccounts::identitySubject(call, call.text(QStringLiteral("identity_token")).value_or(QString()));
    // Linking the same identity again succeeds without a second link or message, so a client can
    // repeat the request. An identity linked elsewhere is refused before anything changes.
    if (auto owner = LinkedIdentities::userOf(call.h, subject)) {
        if (*owner == userId)
            return JSONValue::Object{};
        throw ApiFailure::error(409, QStringLiteral("apple_taken"), QStringLiteral("That Apple account is linked to another account"));
    }
    if (Accounts::isGuest(call.h, userId, call.server.options.guestDomain)) {
        AccountAddresses::add(call, userId, AccountAddresses::freeAddress(call, subject));
        const QString name = call.text(QStringLiteral("name")).value_or(QString()).trimmed();
        if (!name.isEmpty())
            call.change().update(RecordKinds::user(), userId, {{QStringLiteral("name"), name}});
    }
    LinkedIdentities::link(call.h, subject, userId);
    // Linking by itself touches no synced record, so the account's other sessions learn of it from
    // this message.
    call.notifyAccount(userId);
    return JSONValue::Object{};
}

JSONValue deletionCode(ApiCall& call)
{
    const QString& userId = self(call);
    const QString email = Accounts::emailOf(call.h, userId).value_or(QString());
    const QString code = mailCode(call, deletionPurpose(userId), email, QStringLiteral("Your Tallyforge account deletion code"),
        QStringLiteral("to delete your account"));
    // The reply names the address, so the client can tell the user where the code went.
    return withDevCode(call, {{kEmail, email}}, code);
}

JSONValue deleteAccount(ApiCall& call)
{
    // A copy, where the other handlers hold a reference into the call, so the id stays put while
    // the account is taken apart.
    const QString userId = self(call);
    // Refused before the check, so a request without a code doesn't use up one of the tries.
    if (call.text(QStringLiteral("code")).value_or(QString()).isEmpty())
        throw ApiFailure::error(422, QStringLiteral("code_required"),
            QStringLiteral("Deleting the account needs the code from the mail"));
    // Purpose and address must be the ones deletionCode issued the code for, so both read the main
    // address in the same way.
    if (codeAccepted(call, deletionPurpose(userId), Accounts::emailOf(call.h, userId).value_or(QString())))
        AccountDeletion::run(call, userId);
    return JSONValue::Object{};
}

} // namespace

void add(Router& v1)
{
    // self reads the account from argument 0, so {uid} has to be the first placeholder of each
    // path added here.
    v1.post(QStringLiteral("/users/{uid}/email_code"), emailCode);
    v1.post(QStringLiteral("/users/{uid}/email"), confirmEmail);
    v1.get(QStringLiteral("/users/{uid}/emails"), {}, emails);
    v1.post(QStringLiteral("/users/{uid}/emails"), sendEmailLink);
    v1.del(QStringLiteral("/users/{uid}/emails"), removeEmail);
    // Both paths lead to one handler; a guest and a full account are told apart inside it, not by
    // the route.
    v1.post(QStringLiteral("/users/{uid}/apple"), linkIdentity);
    v1.post(QStringLiteral("/users/{uid}/apple_link"), linkIdentity);
    v1.post(QStringLiteral("/users/{uid}/deletion_code"), deletionCode);
    v1.del(QStringLiteral("/users/{uid}"), deleteAccount);
}

} // namespace tf::server::AccountRoutes
