#pragma once

#include <QString>

namespace tf::server {

class ApiCall;

// Deleting an agent, in the request's one change: its assignments are
// cleared, its memberships and own rows go, then its user row and root;
// its claims and connections go too, and their sockets close.
namespace AgentDeletion {

void run(ApiCall& call, const QString& agentId);

} // namespace AgentDeletion

} // namespace tf::server
