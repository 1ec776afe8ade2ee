/*
 * Fills the process-wide hook table of the scripted run and registers windows that a picture can
 * ask for by name, so that the run itself needs no knowledge of dialogs, popovers or the page
 * editor. The providers look their window up at the time they are asked and give null while it is
 * not open. The hooks have to be in place before runSnapshotMode() reads them.
 */
#include "app/automation/SnapshotHooks.h"

#include "app/automation/windows/SnapshotDialogs.h"
#include "app/automation/SnapshotMode.h"
#include "app/automation/windows/SnapshotWindows.h"
#include "app/automation/windows/ViewDump.h"
#include "app/automation/windows/WindowRegistry.h"
#include "app/detail/card/TaskDetailViewController.h"
#include "app/due/DueDatePopover.h"
#include "app/page/PageEditor.h"
#include "app/shell/AppModel.h"
#include "app/window/MainWindowController.h"
#include "app/window/commandbar/CommandBarPanel.h"
#include "kit/actions/Popover.h"

namespace tf::app {

void installSnapshotHooks(kit::DialogPrompter* prompter)
{
    SnapshotMode::Hooks& hooks = SnapshotMode::hooks();
    // The lambda keeps the bare pointer, so `prompter` has to outlive the last call of this hook.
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
    // The When popover shown now, and the reminder calendar it opened.
    SnapshotWindows::provide(QStringLiteral("due"), []() -> QWidget* {
        kit::Popover* popover = DueDatePopover::shown();
        return popover ? popover->window() : nullptr;
    });
    SnapshotWindows::provide(QStringLiteral("dueCalendar"), []() -> QWidget* {
        kit::Popover* popover = DueDatePopover::shown();
        // The cast gives null when the popover holds some other content, and the lookup then ends
        // in null.
        auto* content = popover ? qobject_cast<DueDatePopover*>(popover->content()) : nullptr;
        kit::Popover* calendar = content ? content->dayPopover() : nullptr;
        return calendar ? calendar->window() : nullptr;
    });
}

kit::UndoManager* pageUndoManager(MainWindowController& controller)
{
    // A null from here makes PageGroup::open() leave the step ungrouped.
    TaskDetailViewController* detail = controller.detail();
    PageEditor* editor = detail ? detail->pageEditor() : nullptr;
    return editor ? &editor->undoManager() : nullptr;
}

} // namespace tf::app
