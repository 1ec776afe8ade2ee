#pragma once

#include "app/automation/ScriptCommands.h"

#include <map>

namespace tf::app {

// The step that shows a change history: a list's in the list pane's
// popover ("list:"), a list's in its own window ("listWindow:"), or a
// shown to-do's in its window.
namespace HistorySteps {

const std::map<QString, ScriptCommands::Body>& bodies();

} // namespace HistorySteps
} // namespace tf::app
