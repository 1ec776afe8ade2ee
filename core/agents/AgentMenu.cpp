/*
 * Turns the account's agents into a menu's rows, its placeholder line, its add entries and its
 * selection. Rows keep the order of the agents, so an index is valid only for the list it was
 * computed from. A list that was never loaded and an empty one differ only in the placeholder;
 * elsewhere both mean no rows.
 */
#include "core/agents/AgentMenu.h"

#include <algorithm>

namespace tf::AgentMenu {

std::vector<Row> rows(const std::optional<std::vector<Agent>>& agents)
{
    std::vector<Row> out;
    if (!agents)
        return out;
    for (const Agent& agent : *agents)
        out.push_back(Row{agent.id(), agent.name()});
    return out;
}

std::optional<QString> placeholder(const std::optional<std::vector<Agent>>& agents)
{
    if (!agents)
        return QStringLiteral("Needs a connection to the server");
    if (agents->empty())
        return QStringLiteral("None yet");
    return std::nullopt;
}

const std::vector<std::pair<Agent::Assistant, QString>>& adds()
{
    // A function-local static: built once, safely when threads ask together.
    static const std::vector<std::pair<Agent::Assistant, QString>> all = [] {
        std::vector<std::pair<Agent::Assistant, QString>> out;
        for (Agent::Assistant assistant : Agent::allAssistants())
            out.emplace_back(assistant, QStringLiteral("Add an Agent for ") + Agent::name(assistant));
        return out;
    }();
    return all;
}

// Keeps the id while its agent is still there and otherwise falls back to the first one: with
// agents a and b, "b" stays b, while "c" or no id gives a.
std::optional<QString> chosen(const std::optional<std::vector<Agent>>& agents, const std::optional<QString>& id)
{
    if (!agents || agents->empty())
        return std::nullopt;
    if (id && std::any_of(agents->begin(), agents->end(), [&](const Agent& a) { return a.id() == *id; }))
        return id;
    return agents->front().id();
}

// Has no fallback of its own: with agents a and b, "b" gives 1 and "c" gives none. Passing it the
// result of chosen yields a row whenever there are agents.
std::optional<int> selectedRow(const std::optional<std::vector<Agent>>& agents, const std::optional<QString>& id)
{
    if (!id)
        return std::nullopt;
    const std::vector<Row> all = rows(agents);
    const auto found = std::find_if(all.begin(), all.end(), [&](const Row& row) { return row.id == *id; });
    if (found == all.end())
        return std::nullopt;
    return static_cast<int>(found - all.begin());
}

} // namespace tf::AgentMenu
