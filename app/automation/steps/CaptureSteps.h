#pragma once

#include "app/automation/ScriptCommands.h"

#include <map>

namespace tf::app {

// The steps through which items enter from outside the main window: the
// quick-capture card, a captured e-mail, the desktop's text service, the
// add-a-to-do intent, sample reminders imported as a user's would be, the
// program's own links and the Help menu's diagnostic report.
namespace CaptureSteps {

const std::map<QString, ScriptCommands::Body>& bodies();

} // namespace CaptureSteps
} // namespace tf::app
