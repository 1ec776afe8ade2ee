#include "app/automation/SnapshotHooks.h"

#include "app/automation/SnapshotDialogs.h"
#include "app/automation/SnapshotMode.h"
#include "app/automation/ViewDump.h"
#include "app/automation/WindowRegistry.h"

namespace tf::app {

void installSnapshotHooks(kit::DialogPrompter* prompter)
{
    SnapshotMode::Hooks& hooks = SnapshotMode::hooks();
    hooks.watchDialogs = [prompter] { SnapshotDialogs::watch(prompter); };
    hooks.dialogStep = &SnapshotDialogs::handle;
    // Started before any window shows, so the dump's order is theirs.
    WindowRegistry::shared().start();
    hooks.dumpWindows = &ViewDump::dumpWindows;
}

} // namespace tf::app
