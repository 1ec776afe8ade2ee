#pragma once

#include <QString>

namespace tf::server {

class ApiCall;
class Change;

// Deleting an account, in the request's one change: the lists and shared
// folders nobody else owns with everything in them, the account's
// memberships, own rows, agents and user row (its co-members get them as
// gone), then its addresses, identities, codes, events, pictures and
// devices, whose sockets close.
namespace AccountDeletion {

void run(ApiCall& call, const QString& userId);
// The person's memberships of what others keep, and its own user-level rows.
void removePerson(Change& change, const QString& userId);

} // namespace AccountDeletion

} // namespace tf::server
