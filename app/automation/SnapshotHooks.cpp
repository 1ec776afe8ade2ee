#include "app/automation/SnapshotHooks.h"

#include "app/automation/SnapshotDialogs.h"
#include "app/automation/SnapshotMode.h"
#include "app/automation/SnapshotWindows.h"
#include "app/automation/ViewDump.h"
#include "app/automation/WindowRegistry.h"
#include "app/detail/card/TaskDetailViewController.h"
#include "app/page/PageEditor.h"
#include "app/shell/AppModel.h"
#include "app/window/MainWindowController.h"
#include "app/window/commandbar/CommandBarPanel.h"

namespace tf::app {

void installSnapshotHooks(kit::DialogPrompter* prompter)
{
    SnapshotMode::Hooks& hooks = SnapshotMode::hooks();
    hooks.watchDialogs = [prompter] { SnapshotDialogs::watch(prompter); };
    hooks.dialogStep = &SnapshotDialogs::handle;
    hooks.pageUndo = &pageUndoManager;
    // Started before any window shows, so the dump's order is theirs.
    WindowRegistry::shared().start();
    hooks.dumpWindows = &ViewDump::dumpWindows;
    // The command bar's picture is the bar itself while it is open.
    SnapshotWindows::provide(QStringLiteral("command"), []() -> QWidget* {
        CommandBarPanel* bar = CommandBarPanel::current();
        return bar && bar->isOpen() ? bar : nullptr;
    });
}

kit::UndoManager* pageUndoManager(MainWindowController& controller)
{
    TaskDetailViewController* detail = controller.detail();
    PageEditor* editor = detail ? detail->pageEditor() : nullptr;
    return editor ? &editor->undoManager() : nullptr;
}

} // namespace tf::app
