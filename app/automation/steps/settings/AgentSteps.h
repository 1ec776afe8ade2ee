#pragma once

#include "app/automation/ScriptCommands.h"

#include <map>

namespace tf::app {

// The steps on the settings' agents pane: reloading the agents, adding one,
// picking a kind, opening a section, choosing a row, copying, a new token,
// deleting and disconnecting with the pane's own confirmation. Every one but
// "agentsRefresh" does nothing until the settings window was shown, and
// works whichever tab it shows.
namespace AgentSteps {

const std::map<QString, ScriptCommands::Body>& bodies();

} // namespace AgentSteps
} // namespace tf::app
