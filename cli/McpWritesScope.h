#pragma once

#include "cli/McpWrites.h"
#include "cli/Resolver.h"
#include "cli/ToolRights.h"
#include "core/agents/MCPAnswers.h"

namespace tf::cli {

struct McpWrites::Scope {
    Scope(const Store& store, const QTimeZone& zone, const QDateTime& now, bool isAgent);

    const Store& store;
    MCPAnswers answers;
    // An agent's owner, whose Inbox and lists the agent works in.
    std::optional<QString> owner;
    Resolver resolver;
    ToolRights rights;

    const QString& me() const { return answers.me(); }
};

} // namespace tf::cli
