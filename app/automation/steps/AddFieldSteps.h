#pragma once

#include "app/automation/ScriptCommands.h"

#include <map>

namespace tf::app {

// The steps at the top of the to-do list: the add field with its chips,
// the filter bar, the grouping and the list menu of the header, the agents'
// scope, and the focus of the list title, the add field and a name being
// edited in place.
namespace AddFieldSteps {

const std::map<QString, ScriptCommands::Body>& bodies();

} // namespace AddFieldSteps
} // namespace tf::app
