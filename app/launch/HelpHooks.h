#pragma once

#include "app/launch/AppDelegate.h"

namespace tf::app {

// Fills in the Help menu's two panels (the sidebar's "?" cap and the list's
// "?" key reach the same items): the keyboard shortcuts and the quick-add
// tips.
void installHelpHooks(AppDelegate::Setup& setup);

} // namespace tf::app
