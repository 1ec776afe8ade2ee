#pragma once

#include <QString>

namespace tf::app {

class MainWindowController;

// The last output of a run: a PNG of the main window's content at its
// size times its device pixel ratio (the run's environment names no other
// window yet: TF_SNAPSHOT_WINDOW comes with the other windows). A main window a step closed is shown
// again for it; no window, or a file that cannot be written, gives no
// picture and no message. Main thread only.
void writeWindowSnapshot(MainWindowController* controller, const QString& path);

} // namespace tf::app
