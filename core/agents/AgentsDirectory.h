#pragma once

#include "core/agents/Agent.h"
#include "core/agents/AgentsItem.h"
#include "core/agents/MCPConnections.h"
#include "core/present/Calendar.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace tf {

// The agents pane's left side: the apps acting as the user, the user's
// agents, and the apps acting as one of them, each in the server's order;
// with how the pane words an agent.
struct AgentsDirectory {
    using Folder = std::pair<QString, QString>; // id, title

    std::vector<MCPConnections::App> apps;
    std::vector<Agent> agents;
    std::vector<MCPConnections::App> asAgents;

    AgentsDirectory() = default;
    // Nothing fetched reads as empty.
    AgentsDirectory(const std::optional<std::vector<Agent>>& agents, const std::optional<MCPConnections>& connections);

    std::optional<Agent> agent(const QString& id) const;
    // Among the apps acting as the user only.
    std::optional<MCPConnections::App> app(const QString& id) const;
    // The row last chosen while it still exists, else the first agent, the
    // first app, or the add row.
    AgentsItem showing(const std::optional<AgentsItem>& chosen) const;
    std::vector<MCPConnections::App> connections(const QString& signedInAs) const;
    // The candidates, in their order, without the folders the agent is in.
    static std::vector<Folder> joinable(const Agent& agent, const std::vector<Folder>& candidates);

    static QStringList lines(const Agent& agent);
    static QString whereLine(const Agent& agent);
    static QStringList lists(const Agent& agent);
    static bool worksIn(const Agent& agent, const QString& folderID);
    // "not used yet", "used 3:04 PM" today, else "used Jan 5", in the calendar's zone.
    static QString used(const std::optional<QString>& time, const QDateTime& now, const Calendar& calendar);

    static const QString& actingAsYou();
    static const QString& agentsTitle();
    static const QString& noApps();
    static const QString& noAgents();
    static const QString& add();
    static const QString& nowhere();

    bool operator==(const AgentsDirectory&) const = default;
};

} // namespace tf
