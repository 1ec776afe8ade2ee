#pragma once

#include "core/model/values/JSONValue.h"
#include "server/model/Agents.h"

#include <QString>

namespace tf::server {

class ApiCall;

// The agent as its owner's client reads it: its user row with the
// assistant, pickup, MCP connector, sign-ins, the set-up prompts filled in
// for `server` (the address the prompts name) and where it works as the
// caller sees it.
namespace AgentObject {

JSONValue of(ApiCall& call, const Agents::Agent& agent, const QString& server);

// The prompts name only commands of the tf helper.
JSONValue prompts(const QString& agentId, const QString& server);
JSONValue walkthrough(const QString& agentId, const QString& server);

} // namespace AgentObject

} // namespace tf::server
