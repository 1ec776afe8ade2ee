/*
 * Shows an account its signed-in devices and recent security events, signs a device out, and
 * issues a code for signing in on another one. Queries are limited to the caller's own user id,
 * and the sign-in code route compares the id in its path with the caller. Listing is not purely a
 * read: it revokes devices that have been idle too long.
 */
#include "server/handlers/DeviceRoutes.h"

#include "platform/sql/Handle.h"
#include "server/api/ApiCall.h"
#include "server/api/Router.h"
#include "server/api/ServerContext.h"
#include "server/auth/Devices.h"
#include "server/auth/SecurityEvents.h"
#include "server/auth/SignInCodes.h"
#include "server/model/Accounts.h"
#include "server/request/ApiFailure.h"
#include "server/store/WireTime.h"

namespace tf::server::DeviceRoutes {

namespace {

// Gives deviceUse the stored time along with the id and uses its answer, so the column alone
// doesn't decide whether a device counts as idle.
QDateTime lastUsed(ApiCall& call, const sql::Row& row)
{
    return call.server.deviceUse.lastUsed(row.text(QStringLiteral("id")),
        QDateTime::fromString(row.text(QStringLiteral("last_used_at")), Qt::ISODateWithMs));
}

// Devices unused for 90 days are signed out first, so none is listed that
// could no longer sign in.
JSONValue devices(ApiCall& call)
{
    JSONValue::Array out;
    // rowid orders devices that share a creation time, the later row first.
    for (const sql::Row& row : call.h.query(QStringLiteral("SELECT id, name, created_at, last_used_at FROM devices"
                                                           " WHERE user_id = ? AND revoked = 0 ORDER BY created_at DESC, rowid DESC"),
             {call.caller.userId})) {
        const QDateTime used = lastUsed(call, row);
        // A device without a readable last-use time counts as idle and is revoked. One idle for
        // exactly maxIdleMs stays, because the comparison is strict.
        if (!used.isValid() || used.msecsTo(call.now) > Devices::maxIdleMs) {
            Devices::revoke(call.h, row.text(QStringLiteral("id")));
            continue;
        }
        out.push_back(JSONValue::object({{QStringLiteral("id"), row.text(QStringLiteral("id"))},
            {QStringLiteral("name"), row.text(QStringLiteral("name"))},
            {QStringLiteral("created_at"), row.text(QStringLiteral("created_at"))},
            {QStringLiteral("last_used_at"), WireTime::format(used)}}));
    }
    return JSONValue::object({{QStringLiteral("devices"), JSONValue(std::move(out))}});
}

JSONValue removeDevice(ApiCall& call)
{
    // An unknown id, another user's device and one already signed out all end in the same 404. The
    // name is read here for the event text below.
    auto row = call.h.queryOne(QStringLiteral("SELECT name FROM devices WHERE id = ? AND user_id = ? AND revoked = 0"),
        {call.arg(0), call.caller.userId});
    if (!row)
        throw ApiFailure::notFound();
    Devices::revoke(call.h, call.arg(0));
    SecurityEvents::record(call.h, call.caller.userId, QStringLiteral("device_removed"),
        QStringLiteral("Signed out %1").arg(row->text(QStringLiteral("name"))), call.now);
    // Closes connections the device still has open; revoking the row comes first, so it can't
    // simply sign in again.
    if (call.server.closeDevice)
        call.server.closeDevice(call.arg(0));
    return JSONValue::Object{};
}

JSONValue securityEvents(ApiCall& call)
{
    return SecurityEvents::recent(call.h, call.caller.userId);
}

// A code that signs another device in, as a mailed one would, with the
// account's main address.
JSONValue signInCode(ApiCall& call)
{
    // Refuses an id other than the caller's before an address is looked up or a code issued.
    if (call.arg(0) != call.caller.userId)
        throw ApiFailure::forbidden();
    const auto email = Accounts::emailOf(call.h, call.caller.userId);
    if (!email)
        throw ApiFailure::notFound();
    const QString code = SignInCodes::issue(call.h, call.server.codeKey, QStringLiteral("sign_in"), *email, call.now);
    // The event tells the owner that a code was made but leaves out the code itself.
    SecurityEvents::record(call.h, call.caller.userId, QStringLiteral("sign_in_code"),
        QStringLiteral("Made a code to sign in on another device"), call.now);
    return JSONValue::object({{QStringLiteral("code"), code}});
}

} // namespace

void add(Router& v1)
{
    v1.get(QStringLiteral("/devices"), {}, devices);
    v1.del(QStringLiteral("/devices/{id}"), removeDevice);
    v1.get(QStringLiteral("/security_events"), {}, securityEvents);
    v1.post(QStringLiteral("/users/{uid}/sign_in_code"), signInCode);
}

} // namespace tf::server::DeviceRoutes
