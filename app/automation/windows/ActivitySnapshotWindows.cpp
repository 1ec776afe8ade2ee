/*
 * Registers two named window lookups with SnapshotWindows. The lambdas ask the controller when
 * they are called, and their QPointer makes a controller destroyed by then yield null instead of a
 * dangling pointer.
 */
#include "app/automation/windows/ActivitySnapshotWindows.h"

#include "app/automation/windows/SnapshotWindows.h"
#include "app/window/MainWindowController.h"
#include "kit/actions/Popover.h"

namespace tf::app {

void provideActivitySnapshotWindows(QPointer<MainWindowController> controller)
{
    SnapshotWindows::provide(QStringLiteral("activity"),
        [controller]() -> QWidget* { return controller ? controller->activityPopover() : nullptr; });
    SnapshotWindows::provide(QStringLiteral("activityWindow"),
        [controller]() -> QWidget* { return controller ? controller->activityWindow() : nullptr; });
}

} // namespace tf::app
