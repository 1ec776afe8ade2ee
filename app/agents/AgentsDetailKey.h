#pragma once

#include "core/agents/AgentsDirectory.h"
#include "core/agents/AgentsItem.h"
#include "core/agents/AgentsPaneSession.h"

#include <QStringList>

namespace tf::app {

// What the agents pane's detail was drawn from: the shown item, the pane's
// state, the directory and the ids of the folders offered to agents. Equal
// exactly when all four are. It holds the session, and so a token just
// made: it has no text form and is never logged or shown.
struct AgentsDetailKey {
    AgentsItem item;
    AgentsPaneSession session;
    AgentsDirectory directory;
    QStringList folders;

    bool shows(const QString& id) const { return item.id == id; }
    bool operator==(const AgentsDetailKey&) const = default;
};

} // namespace tf::app
