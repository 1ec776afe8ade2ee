#pragma once

#include "core/agents/Agent.h"

#include <QString>

namespace tf {

// A new agent with its first token and its MCP address. The token is held
// in memory only, for the user to copy.
struct CreatedAgent {
    Agent agent;
    QString token;
    QString url;
};

} // namespace tf
