#pragma once

#include "core/agents/Agent.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace tf {

// What a picker of agents offers. An absent agents list means none was
// fetched (no connection); an empty one means the account has no agents.
namespace AgentMenu {

struct Row {
    QString id;
    QString name;

    bool operator==(const Row&) const = default;
};

std::vector<Row> rows(const std::optional<std::vector<Agent>>& agents);
// "Needs a connection to the server", "None yet", or none when there are agents.
std::optional<QString> placeholder(const std::optional<std::vector<Agent>>& agents);
// "Add an Agent for Claude", then for ChatGPT; built once.
const std::vector<std::pair<Agent::Assistant, QString>>& adds();
// The given id when it names an agent of the list, else the first agent's.
std::optional<QString> chosen(const std::optional<std::vector<Agent>>& agents, const std::optional<QString>& id);
std::optional<int> selectedRow(const std::optional<std::vector<Agent>>& agents, const std::optional<QString>& id);

} // namespace AgentMenu
} // namespace tf
