#pragma once

#include "app/capture/AddToDoIntent.h"
#include "app/launch/AppDelegate.h"

namespace tf {
class NotificationCenter;
}

namespace tf::app {

// The settings window's Tip Jar tab (no store on this platform), the Help
// menu's diagnostic report and the command-line tool's install dialog.
void installToolHooks(AppDelegate::Setup& setup);

// Adds the to-do in the delegate's session (none while signed out) and
// tells the reply through `center`, since no desktop shows an intent's
// answer.
void addToDo(AppDelegate& delegate, const AddToDoIntent& intent, NotificationCenter& center);

// The centre those replies go through: the desktop's, on the session bus.
NotificationCenter& intentReplies();

} // namespace tf::app
