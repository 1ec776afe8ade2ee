#pragma once

#include "app/launch/AppDelegate.h"

namespace tf::app {

class MainWindowController;

// Gives the settings' Account tab what lies above it: the account file in
// the launch's secret store, the sign-out of the delegate, the devices
// window, and the backup and import flows.
void installAccountHooks(AppDelegate::Setup& setup);

// The File menu's export, import and backup items, for the window's model.
void installFileCommands(MainWindowController& window);

} // namespace tf::app
