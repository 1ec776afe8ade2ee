#pragma once

#include "app/automation/ScriptCommands.h"

#include <map>

namespace tf::app {

// The steps on a list's sharing window: opening it for a list, then the
// invite view, the confirmations, inviting a suggested person, the invite
// link and reporting a member, all through the open window's state; and
// unblocking a person in the settings.
namespace SharingSteps {

const std::map<QString, ScriptCommands::Body>& bodies();

} // namespace SharingSteps
} // namespace tf::app
