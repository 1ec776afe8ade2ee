#pragma once

#include "app/automation/ScriptCommands.h"

#include <map>

namespace tf::app {

// The steps on the to-do list's rows: select, tick and click them, open
// and perform the context menus of rows and sidebar rows, drag, drop, hide
// and scroll rows, and record what the list shows.
namespace RowSteps {

const std::map<QString, ScriptCommands::Body>& bodies();

} // namespace RowSteps
} // namespace tf::app
