#pragma once

#include "app/automation/ScriptCommands.h"

#include <map>

namespace tf::app {

// The steps that move around the program: the sidebar's menus, lists and
// folders, back and forward, search, further windows, a list or smart list
// once it exists, the window's and panes' sizes, and the invitation the
// list shows.
namespace SidebarSteps {

const std::map<QString, ScriptCommands::Body>& bodies();

} // namespace SidebarSteps
} // namespace tf::app
