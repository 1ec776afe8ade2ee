/*
 * Looks the agent up and compares ids with the caller's, returning the agent on a match and
 * throwing otherwise, so code after the call never handles an empty result.
 */
#include "server/handlers/AgentAccess.h"

#include "server/api/ApiCall.h"
#include "server/model/Access.h"
#include "server/request/ApiFailure.h"

namespace tf::server::AgentAccess {

namespace {

[[noreturn]] void refuse(ApiCall& call, const QString& agentId)
{
    // The agent exists by now; a 403 would confirm that, so just callers among its viewers get
    // one.
    if (Access::viewersOfUser(call.h, agentId).count(call.caller.userId))
        throw ApiFailure::forbidden();
    throw ApiFailure::notFound();
}

} // namespace

Agents::Agent owned(ApiCall& call, const QString& agentId)
{
    auto agent = Agents::find(call.h, agentId);
    if (!agent)
        throw ApiFailure::notFound();
    if (agent->ownerId != call.caller.userId)
        refuse(call, agentId);
    return *agent;
}

Agents::Agent selfOrOwner(ApiCall& call, const QString& agentId)
{
    auto agent = Agents::find(call.h, agentId);
    if (!agent)
        throw ApiFailure::notFound();
    if (agent->ownerId != call.caller.userId && agent->id != call.caller.userId)
        refuse(call, agentId);
    return *agent;
}

} // namespace tf::server::AgentAccess
