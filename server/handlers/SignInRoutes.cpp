/*
 * Answers the sign-in requests, whose successful end is an account id and a token for a new
 * device. Mail sign-in takes two requests: startSignIn issues a code for a purpose and an address,
 * and verify checks it under the same pair before looking for the account. Identity, guest and
 * development sign-in take one request each. signOut goes the other way and revokes the connection
 * or the device behind the caller.
 */
#include "server/handlers/SignInRoutes.h"

#include "core/model/values/UUIDv7.h"
#include "platform/sql/Handle.h"
#include "server/api/ApiCall.h"
#include "server/api/Router.h"
#include "server/api/ServerContext.h"
#include "server/auth/Devices.h"
#include "server/auth/SecurityEvents.h"
#include "server/auth/SignInCodes.h"
#include "server/handlers/ConnectionChanges.h"
#include "server/handlers/SignInAccounts.h"
#include "server/mail/Outbox.h"
#include "server/model/Accounts.h"
#include "server/request/ApiFailure.h"

#include <QRandomGenerator>

namespace tf::server::SignInRoutes {

namespace {

using namespace SignInAccounts;

// Shared by startSignIn and verify, so that a code is checked under the purpose it was issued for.
const QString signInPurpose = QStringLiteral("sign_in");

QString requiredEmail(const ApiCall& call)
{
    // A missing email is treated as an empty one, leaving checkedEmail to decide the answer.
    return checkedEmail(call, call.text(QStringLiteral("email")).value_or(QString()));
}

JSONValue devSession(ApiCall& call)
{
    const QString email = requiredEmail(call);
    const Account account = findOrCreate(call, email, call.text(QStringLiteral("name")).value_or(QString()));
    const Devices::Issued issued = Devices::signIn(call.h, account.userId, QStringLiteral("Development"), call.now);
    return JSONValue::object({{QStringLiteral("token"), issued.token}, {QStringLiteral("user_id"), account.userId}});
}

JSONValue startSignIn(ApiCall& call)
{
    const QString email = requiredEmail(call);
    const QString code = SignInCodes::issue(call.h, call.server.codeKey, signInPurpose, email, call.now);
    call.server.outbox.send(email, QStringLiteral("Your Tallyforge sign-in code"),
        QStringLiteral("Your sign-in code is %1. It works once, for 15 minutes.").arg(code), call.now);
    JSONValue::Object reply{{QStringLiteral("sent"), true}};
    // The code itself is put in the reply only on a development server; elsewhere it leaves by
    // mail alone.
    if (call.server.options.dev)
        reply.emplace(QStringLiteral("dev_code"), code);
    return JSONValue(std::move(reply));
}

JSONValue verify(ApiCall& call)
{
    const QString email = requiredEmail(call);
    const QString code = call.text(QStringLiteral("code")).value_or(QString());
    switch (SignInCodes::check(call.h, call.server.codeKey, signInPurpose, email, code, call.now)) {
    case SignInCodes::Check::Wrong:
        // failAfterCommit comes back to this point, so the empty return is needed to keep a wrong
        // code from reaching findOrCreate below. The same holds for an expired one.
        call.failAfterCommit(ApiFailure::error(401, QStringLiteral("wrong_code"), QStringLiteral("That code isn't right")));
        return {};
    case SignInCodes::Check::Expired:
        call.failAfterCommit(ApiFailure::error(401, QStringLiteral("code_expired"),
            QStringLiteral("That code has expired. Send a new one")));
        return {};
    case SignInCodes::Check::Ok:
        break;
    }
    const Account account = findOrCreate(call, email, call.text(QStringLiteral("name")).value_or(QString()));
    return signedIn(call, account, deviceName(call, QStringLiteral("Unknown device")));
}

JSONValue appleSignIn(ApiCall& call)
{
    const QString subject = identitySubject(call, call.text(QStringLiteral("identity_token")).value_or(QString()));
    const Account account = byIdentity(call, subject, call.text(QStringLiteral("name")).value_or(QString()));
    return signedIn(call, account, deviceName(call, QStringLiteral("Unknown device")));
}

JSONValue options(ApiCall& call)
{
    // apple_web follows the development option because identitySubject accepts a token only there.
    return JSONValue::object({
        {QStringLiteral("try_without_account"), call.server.options.guests},
        {QStringLiteral("apple_web"), call.server.options.dev},
    });
}

QString guestAddress(ApiCall& call)
{
    for (;;) {
        // The 32-bit number is padded to eight hex digits: 6699 is 1a2b and gives guest-00001a2b.
        // If that address is in use, the loop draws another number.
        const QString hex = QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, QLatin1Char('0'));
        const QString email = QStringLiteral("guest-%1@%2").arg(hex, call.server.options.guestDomain);
        if (!Accounts::findByEmail(call.h, email))
            return email;
    }
}

JSONValue tryWithoutAccount(ApiCall& call)
{
    if (!call.server.options.guests)
        throw ApiFailure::error(403, QStringLiteral("guests_off"), QStringLiteral("This server doesn't offer trying without an account"));
    const QString email = guestAddress(call);
    const QString userId = UUIDv7::generate(call.now);
    // guestAddress has just found the address unused, so the account is created without
    // findOrCreate, and it is committed before a device is issued for it.
    Accounts::create(call.change(userId), userId, email, {});
    call.commit();
    const Devices::Issued issued = Devices::signIn(call.h, userId, deviceName(call, QStringLiteral("Unknown device")), call.now);
    return JSONValue::object({
        {QStringLiteral("token"), issued.token},
        {QStringLiteral("user_id"), userId},
        {QStringLiteral("email"), email},
        {QStringLiteral("new_account"), true},
    });
}

JSONValue signOut(ApiCall& call)
{
    // A caller with a non-empty via is looked up among the connections by its deviceId; when none
    // is found, nothing is revoked.
    if (call.caller.isSignedIn() && !call.caller.via.isEmpty()) {
        if (auto connection = Connections::find(call.h, call.caller.deviceId))
            ConnectionChanges::revoke(call, *connection);
    } else if (call.caller.isSignedIn()) {
        // The name has to be read before the revoke, since this query matches only devices not yet
        // revoked. A device already revoked therefore adds no event.
        if (auto device = call.h.queryOne(QStringLiteral("SELECT name FROM devices WHERE id = ? AND revoked = 0"),
                {call.caller.deviceId}))
            SecurityEvents::record(call.h, call.caller.userId, QStringLiteral("sign_out"),
                QStringLiteral("Signed out on %1").arg(device->text(QStringLiteral("name"))), call.now);
        Devices::revoke(call.h, call.caller.deviceId);
        // The hook may be unset, so it is tested before the call.
        if (call.server.closeDevice)
            call.server.closeDevice(call.caller.deviceId);
    }
    // A caller who isn't signed in gets this same empty reply, which is why the route is
    // registered as Optional.
    return JSONValue::Object{};
}

} // namespace

void add(Router& root, bool dev)
{
    using A = Router::Auth;
    // Outside development the session route isn't registered at all, so devSession makes no check
    // of its own.
    if (dev)
        root.post(QStringLiteral("/api/dev/session"), devSession, A::None);
    root.post(QStringLiteral("/api/sign_in"), startSignIn, A::None);
    root.post(QStringLiteral("/api/sign_in/verify"), verify, A::None);
    root.post(QStringLiteral("/api/sign_in/apple"), appleSignIn, A::None);
    root.get(QStringLiteral("/api/sign_in/options"), {}, options, A::None);
    root.post(QStringLiteral("/api/try"), tryWithoutAccount, A::None);
    root.del(QStringLiteral("/api/session"), signOut, A::Optional);
}

} // namespace tf::server::SignInRoutes
