#pragma once

#include "app/due/Notifications.h"

namespace tf::testing {

// What tests may reach inside the reminders' notifications and the program
// may not: a wait for the user's timers, which follow on a worker.
struct NotificationsTestAccess {
    static void waitForTimers(app::Notifications& notifications) { notifications.waitForTimers(); }
};

} // namespace tf::testing
