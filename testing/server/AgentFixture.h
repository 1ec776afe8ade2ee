#pragma once

// Agents for server tests: an owner makes one through REST and the test
// holds the agent's id and a client signed in with its token.

#include "testing/server/SyncTestClient.h"

namespace tf::server::testing {

struct MadeAgent {
    QString id;
    JSONValue object;
    QString mcpUrl;
    std::unique_ptr<SyncTestClient> client; // acts as the agent
};

inline MadeAgent makeAgent(Harness& h, SyncTestClient& owner, const JSONValue& body = JSONValue::Object{})
{
    const HttpResult r = owner.post(QStringLiteral("/agents"), body);
    EXPECT_EQ(r.status, 200) << r.raw.toStdString();
    MadeAgent out;
    out.object = at(r.body, "agent");
    out.id = textAt(out.object, "id");
    out.mcpUrl = textAt(r.body, "mcp_url");
    out.client = std::make_unique<SyncTestClient>(h, textAt(r.body, "token").toUtf8(), out.id);
    return out;
}

// `owner` puts its agent on a list of its own (accepted at once); returns
// the membership.
inline JSONValue addAgentToList(SyncTestClient& owner, const QString& agentId, const QString& listId,
    const char* role = "editor")
{
    return object(owner.post(QStringLiteral("/list_memberships"),
        JSONValue::object({{QStringLiteral("id"), newId()}, {QStringLiteral("list_id"), listId},
            {QStringLiteral("agent_id"), agentId}, {QStringLiteral("role"), QString::fromLatin1(role)}})));
}

// The agent as `owner` lists it now.
inline JSONValue agentAsListed(SyncTestClient& owner, const QString& agentId)
{
    for (const JSONValue& a : items(owner.get(QStringLiteral("/agents")).body, "agents")) {
        if (textAt(a, "id") == agentId)
            return a;
    }
    return JSONValue();
}

} // namespace tf::server::testing
