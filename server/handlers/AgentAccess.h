#pragma once

#include "server/model/Agents.h"

#include <QString>

namespace tf::server {

class ApiCall;

// Who may act on an agent: a stranger's agent is unknown (404), someone
// else's agent the caller sees is forbidden (403).
namespace AgentAccess {

// The caller's own agent.
Agents::Agent owned(ApiCall& call, const QString& agentId);
// The agent itself or its owner.
Agents::Agent selfOrOwner(ApiCall& call, const QString& agentId);

} // namespace AgentAccess

} // namespace tf::server
