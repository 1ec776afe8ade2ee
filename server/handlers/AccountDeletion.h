#pragma once

#include <QString>

namespace tf::server {

class ApiCall;

// Deleting an account, in the request's one change: the lists and shared
// folders nobody else owns with everything in them, the account's
// memberships, own rows, agents and user row (its co-members get them as
// gone), then its addresses, identities, codes, events, pictures and
// devices, whose sockets close.
namespace AccountDeletion {

void run(ApiCall& call, const QString& userId);

} // namespace AccountDeletion

} // namespace tf::server
