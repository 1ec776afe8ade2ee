#pragma once

#include "core/model/values/JSONValue.h"

#include <QString>

namespace tf {

// A token just made for an agent. It is held in memory only, for the user
// to copy: whoever has it acts as the agent, so it is never stored or logged.
struct AgentToken {
    QString token;
    // Kept as the server sends it; nothing here reads it.
    QString profile;

    // The reply's "token" and "profile" strings; anything else reads as empty.
    static AgentToken fromJSON(const JSONValue& reply);

    bool operator==(const AgentToken&) const = default;
};

} // namespace tf
