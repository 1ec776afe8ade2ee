#pragma once

#include "app/automation/ScriptCommands.h"

#include <map>

namespace tf::app {

// The steps on the page of the to-do the detail pane shows: type, paste,
// move the caret and the selection, press keys, use the slash menu, the
// format bar and the item menus, move blocks, undo and redo, and leave the
// page (PageSteps.cpp); drops, the pointer, clicks on cards and subtasks
// (PageDropSteps.cpp). Each acts on the page shown when it runs and does
// nothing without one, unless it says otherwise.
namespace PageSteps {

// Every page step, the drops and the pointer's included.
const std::map<QString, ScriptCommands::Body>& bodies();

// The names whose step is one undo group on the page's undo manager.
bool opensPageGroup(const QString& name);

} // namespace PageSteps
} // namespace tf::app
