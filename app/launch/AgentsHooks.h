#pragma once

#include "app/launch/AppDelegate.h"

namespace tf::app {

// Starts the agents loader with each signed-in session and lets it go at
// sign-out, so that it keeps no model of the old session alive.
void installAgentsHooks(AppDelegate::Setup& setup);

} // namespace tf::app
