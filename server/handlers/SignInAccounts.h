#pragma once

#include "core/model/values/JSONValue.h"
#include "server/request/ApiFailure.h"

#include <QString>

namespace tf::server {

class ApiCall;

// What every sign-in does once its proof is checked: find the account (or
// make it) and hand out a session for one new device.
namespace SignInAccounts {

struct Account {
    QString userId;
    bool isNew = false;
};

// The normalised address; 422 "invalid_email" for one that does not look
// like an address or that lies under a domain the server keeps for itself.
QString checkedEmail(const ApiCall& call, const QString& email);
// The subject a sign-in identity token proves. There is no identity
// provider: only a development server takes "dev:<email>", whose subject is
// that address; otherwise 400 "apple_unavailable".
QString identitySubject(const ApiCall& call, const QString& identityToken);

// 400 "apple_unavailable": no identity provider stands behind this server.
ApiFailure appleUnavailable();

// The account that uses the address (any of its addresses), or a new one.
Account findOrCreate(ApiCall& call, const QString& email, const QString& name);
// The account the identity is linked to; else the one using its address,
// which it is then linked to unless it has an identity already; else a new account linked to it.
Account byIdentity(ApiCall& call, const QString& subject, const QString& name);

// The body's "device", or `fallback`.
QString deviceName(const ApiCall& call, const QString& fallback);
// The SignedIn reply with a new device's token.
JSONValue signedIn(ApiCall& call, const Account& account, const QString& device);

} // namespace SignInAccounts

} // namespace tf::server
