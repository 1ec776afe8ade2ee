/*
 * Points the delegate's hook at importLeftoverCaptures(), which then runs whenever the hook is
 * called.
 */
#include "app/capture/CaptureHooks.h"

#include "app/capture/AddToInbox.h"

namespace tf::app {

void installCaptureHooks(AppDelegate::Hooks& hooks)
{
    hooks.importLeftoverCaptures = [](AppModel& model) { importLeftoverCaptures(model); };
}

} // namespace tf::app
