#pragma once

#include "server/model/Change.h"

#include <QString>

#include <optional>
#include <vector>

namespace tf::sql {
class Handle;
}

namespace tf::server {

// Agents are users (kind "agent", an owner, a colour, an address under
// agents.invalid) with a root and no inbox. What only an agent has (its
// assistant, whose work it picks up, its MCP address) is kept beside its
// user row.
namespace Agents {

void createTables(sql::Handle& h);

struct Agent {
    QString id;
    QString ownerId;
    QString assistant; // "claude", "chatgpt" or empty
    QString pickupFrom; // "owner" or "anyone"
    QString mcpCreatedAt; // empty until an MCP address is made
};

// The words each setting takes.
bool isAssistant(const QString& word);
bool isPickup(const QString& word);

// Makes the agent's user row (the change's primary record) and root, with
// the least used colour among the owner's agents.
void create(Change& change, const QString& agentId, const QString& ownerId, const QString& name, const QString& assistant);

std::optional<Agent> find(sql::Handle& h, const QString& agentId);
// The owner's agents, oldest first.
std::vector<Agent> ofOwner(sql::Handle& h, const QString& ownerId);

void setPickup(sql::Handle& h, const QString& agentId, const QString& pickupFrom);
// A new MCP address secret (the old one stops); returns it.
QString renewMcpSecret(sql::Handle& h, const QString& agentId, const QDateTime& now);
// Its settings and claims.
void forget(sql::Handle& h, const QString& agentId);

} // namespace Agents

} // namespace tf::server
