#pragma once

#include "core/agents/AgentWorkItem.h"
#include "core/agents/ClaimResult.h"
#include "core/agents/ListForPerson.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace tf {

class SyncEngine;

// An agent's waiting work on the server, its claims and the lists it has
// made for people, as the engine's network operations: offline,
// EngineError::offline before the turn is asked for and nothing is sent;
// otherwise one request under the engine's turn, its reply read while the
// turn is held. Failures are thrown unchanged with the turn given back.
// Nothing here writes the local database: what a claim or a new list
// changes arrives with the ordinary sync.
namespace agents {

// In the server's order; a reply without a "waiting" array is an empty queue.
QCoro::Task<std::vector<AgentWorkItem>> agentWorkQueue(SyncEngine& engine, QString agentID);

// Claims the item so that nobody else starts it. The runner text is the
// caller's own and goes as it is; "session_url" is sent only when given.
// The server's 409 (and 422) are `taken`, not an error.
QCoro::Task<ClaimResult> claimAgentWork(SyncEngine& engine, QString agentID, AgentWorkItem item, QString runner,
    std::optional<QString> sessionURL);

// Has the server make a list titled `title` for the person, with the
// engine's own account as the agent asking.
QCoro::Task<ListForPerson> makeListFor(SyncEngine& engine, QString person, QString title);

} // namespace agents
} // namespace tf
