#pragma once

#include "app/automation/ScriptCommands.h"

#include <map>

namespace tf::app {

// The page steps that drop files, addresses and to-dos on the shown page,
// point at and click its items, and add subtasks; PageSteps::bodies()
// holds them too.
namespace PageDropSteps {

const std::map<QString, ScriptCommands::Body>& bodies();

} // namespace PageDropSteps
} // namespace tf::app
