#pragma once

namespace tf::kit {
class DialogPrompter;
class UndoManager;
} // namespace tf::kit

namespace tf::app {

class MainWindowController;

// Lends a scripted run the dialog answering and the window dump; the
// watcher learns of sheets from `prompter`.
void installSnapshotHooks(kit::DialogPrompter* prompter);

// The undo manager of the page the window's detail pane shows, so that a
// page step is one undo step; none without a page.
kit::UndoManager* pageUndoManager(MainWindowController& controller);

} // namespace tf::app
