#pragma once

#include "core/agents/Agent.h"
#include "core/agents/AgentToken.h"
#include "core/agents/CreatedAgent.h"
#include "core/agents/MCPConnections.h"
#include "core/model/rules/AgentColor.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace tf {

class SyncEngine;

// The requests through which the account manages its agents and the apps
// connected to its MCP address. Each sends one request under the engine's
// network turn: offline it throws EngineError::offline and sends nothing; a
// refusal (ApiError) or a failed connection is thrown once the turn is
// handed on, and nothing local changes. Ids go into paths as one segment
// each. None of them stores a reply, and none logs one: the agent routes
// answer with tokens.
namespace agents {

// Apps connected to the MCP address.
QCoro::Task<MCPConnections> mcpConnections(SyncEngine& engine);
QCoro::Task<void> removeMCPPermission(SyncEngine& engine, MCPConnections::Permission permission, QString appID);
QCoro::Task<void> disconnectMCP(SyncEngine& engine, QString appID);

// The agents, in the server's order. The server address goes into their
// prompts. One agent that does not read fails the whole list.
QCoro::Task<std::vector<Agent>> agents(SyncEngine& engine, std::optional<QString> server = std::nullopt);
QCoro::Task<CreatedAgent> createAgent(SyncEngine& engine, std::optional<QString> name,
                                      std::optional<Agent::Assistant> assistant);
// Sends the agent's user revision as the server last gave it.
QCoro::Task<void> renameAgent(SyncEngine& engine, Agent agent, QString name);
QCoro::Task<void> setAgentPickup(SyncEngine& engine, QString agentID, Agent::PickupFrom pickup);
QCoro::Task<void> setAgentColor(SyncEngine& engine, QString agentID, AgentColor color);
// A new MCP address for the agent; empty when the reply holds none.
QCoro::Task<QString> newAgentURL(SyncEngine& engine, QString agentID);
QCoro::Task<AgentToken> agentToken(SyncEngine& engine, QString agentID);
QCoro::Task<void> signOutAgent(SyncEngine& engine, QString agentID, QString signInID);
QCoro::Task<void> deleteAgent(SyncEngine& engine, QString agentID);

// Puts the agent on a shared folder or a list. The membership's id is made
// once the turn is taken; the reply's changes are marked stale and a walk is
// owed while the turn is still held, so the membership arrives with the
// next round. A failed marking is thrown although the server kept the
// invitation.
QCoro::Task<void> inviteAgentToFolder(SyncEngine& engine, QString agentID, QString folderID, QString role);
QCoro::Task<void> inviteAgentToList(SyncEngine& engine, QString agentID, QString listID, QString role);
// Removes the agent's membership of the shared folder locally, queued for
// the server, then runs a sync round with a walk. Offline the removal stays
// queued and this succeeds. EngineError::notFound with the folder id when
// the agent has no membership there.
QCoro::Task<void> removeAgent(SyncEngine& engine, QString agentID, QString folderID);

} // namespace agents
} // namespace tf
