#pragma once

#include "app/launch/AppDelegate.h"

namespace tf::app {

// The settings window's Tip Jar tab (no store on this platform) and the
// Help menu's diagnostic report.
void installToolHooks(AppDelegate::Setup& setup);

} // namespace tf::app
