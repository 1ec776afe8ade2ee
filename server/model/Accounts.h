#pragma once

#include "server/model/Change.h"

#include <QString>

#include <optional>

namespace tf::sql {
class Handle;
}

namespace tf::server {

// User accounts: lookup by address, and the making of a new one (user,
// root, inbox with its owner membership) in one change.
namespace Accounts {

// Addresses are compared without letter case.
QString normalizedEmail(const QString& email);
// The sign-in pattern ^[^@\s]+@[^@\s]+\.[^@\s]+$.
bool isValidEmail(const QString& email);

// The account that uses the address, as its main one or another.
std::optional<QString> findByEmail(sql::Handle& h, const QString& email);
// Addresses under the guest or agent domain belong to accounts the server
// makes; nobody signs in with or adds one.
bool isReserved(const QString& email, const QString& guestDomain);
std::optional<QString> emailOf(sql::Handle& h, const QString& userId);
// An account without an address of its own (its placeholder is under the
// guest domain).
bool isGuest(sql::Handle& h, const QString& userId, const QString& guestDomain);
QString nameOf(sql::Handle& h, const QString& userId);

// Makes the account in `change` (whose actor is `userId`, made by the
// caller with a fresh id); the name defaults to the address's local part.
void create(Change& change, const QString& userId, const QString& email, const QString& name);

} // namespace Accounts

} // namespace tf::server
