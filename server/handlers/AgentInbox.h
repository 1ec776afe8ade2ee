#pragma once

#include "core/model/values/JSONValue.h"
#include "server/model/Agents.h"

namespace tf::server {

class ApiCall;

// An agent's waiting work, oldest first: open to-dos assigned to it and not
// claimed yet ("assigned"), and comments that mention it by name on to-dos
// it reads, newer than its own last comment there and not claimed yet
// ("comment:<id>"). With pickup from its owner, only what the owner
// assigned or wrote counts.
namespace AgentInbox {

JSONValue::Array waiting(ApiCall& call, const Agents::Agent& agent);

} // namespace AgentInbox

} // namespace tf::server
