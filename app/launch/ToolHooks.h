#pragma once

#include "app/launch/AppDelegate.h"

namespace tf::app {

// The settings window's Tip Jar tab (no store on this platform), the Help
// menu's diagnostic report and the command-line tool's install dialog.
void installToolHooks(AppDelegate::Setup& setup);

} // namespace tf::app
