#pragma once

#include "app/automation/ScriptCommands.h"

#include <map>

namespace tf::app {

// "openDetail": the shown to-do of that title in a window of its own, or
// the one already open brought to the front. Without such a to-do, or
// without the launch's way to open it, nothing.
namespace DetailWindowStep {

const std::map<QString, ScriptCommands::Body>& bodies();

} // namespace DetailWindowStep
} // namespace tf::app
