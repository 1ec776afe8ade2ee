#pragma once

#include "app/shell/AppDelegate.h"

namespace tf::app {

// Fills in what capture does at launch and session start.
void installCaptureHooks(AppDelegate::Hooks& hooks);

} // namespace tf::app
