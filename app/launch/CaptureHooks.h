#pragma once

#include "app/launch/AppDelegate.h"

namespace tf::app {

// Fills in what capture does at launch and session start: the program on
// the session bus with its actions, the capture hot key, and the import of
// what captures cut short by the last run left. Uses the setup's
// prompter for refusals and its user defaults for the hot key.
void installCaptureHooks(AppDelegate::Setup& setup);

// Runs a desktop entry's action ("add-text" from the desktop's selection,
// "capture") as the session bus would; a refusal shows its alert.
void runCaptureAction(const QString& action);

} // namespace tf::app
