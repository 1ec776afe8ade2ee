#include "app/automation/SnapshotHooks.h"

#include "app/automation/SnapshotDialogs.h"
#include "app/automation/SnapshotMode.h"

namespace tf::app {

void installSnapshotHooks(kit::DialogPrompter* prompter)
{
    SnapshotMode::Hooks& hooks = SnapshotMode::hooks();
    hooks.watchDialogs = [prompter] { SnapshotDialogs::watch(prompter); };
    hooks.dialogStep = &SnapshotDialogs::handle;
}

} // namespace tf::app
