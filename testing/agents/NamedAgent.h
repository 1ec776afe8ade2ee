#pragma once

#include "core/agents/Agent.h"
#include "testing/store/RecordMakers.h"

namespace tf::testing {

// An agent as the people lists hold it: a user record of the agent kind.
inline Agent agentNamed(const char* id, const char* name)
{
    Agent agent;
    agent.user = makeUser(QString::fromLatin1(id));
    agent.user.name = QString::fromUtf8(name);
    agent.user.kind = QStringLiteral("agent");
    return agent;
}

} // namespace tf::testing
