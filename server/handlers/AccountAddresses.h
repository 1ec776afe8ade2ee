#pragma once

#include "core/model/values/JSONValue.h"

#include <QString>

namespace tf::server {

class ApiCall;

// Adding and removing the caller's addresses. The user's "email" is always
// the main address: a guest's placeholder gives way to its first real one,
// and removing the main address promotes the next. Each change is a
// security event and reaches the account's sockets as the account message.
namespace AccountAddresses {

// The normalised address, when no account uses it yet; 422 "invalid_email",
// 409 "email_taken".
QString freeAddress(const ApiCall& call, const QString& email);
// Refuses one more address with 422 "too_many_emails" when the account has
// its most.
void requireRoom(ApiCall& call, const QString& userId);

void add(ApiCall& call, const QString& userId, const QString& email);
// 404 for an address not on the account, 422 "last_email" for its only one.
void remove(ApiCall& call, const QString& userId, const QString& email);

// {"emails": [{"email", "main"}], "max", "apple"}; a guest has none.
JSONValue listing(ApiCall& call, const QString& userId);

} // namespace AccountAddresses

} // namespace tf::server
