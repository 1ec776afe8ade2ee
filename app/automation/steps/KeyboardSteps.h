#pragma once

#include "app/automation/ScriptCommands.h"

#include <map>

namespace tf::app {

// The steps that type and press keys, and the picture of a window.
namespace KeyboardSteps {

const std::map<QString, ScriptCommands::Body>& bodies();

} // namespace KeyboardSteps
} // namespace tf::app
