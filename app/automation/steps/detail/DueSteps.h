#pragma once

#include "app/automation/ScriptCommands.h"

#include <map>

namespace tf::app {

// The steps of the When popover: open it for the shown to-do, then pick a
// due day, a shortcut, the reminder's day, time and calendar day, a repeat,
// or clear it all. All but "openDue" act on the popover shown now and do
// nothing when none is up.
namespace DueSteps {

const std::map<QString, ScriptCommands::Body>& bodies();

} // namespace DueSteps
} // namespace tf::app
