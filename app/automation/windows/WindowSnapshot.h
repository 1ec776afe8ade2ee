#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace tf::app {

class MainWindowController;

// The last output of a run: a PNG at `path` of the window TF_SNAPSHOT_WINDOW
// names in the run's `environment` (SnapshotWindows), else of the main
// window's content at its size times its device pixel ratio. The two
// popover names picture the content over an opaque backdrop. A name the
// run does not know, in other letter case, or of a window that is not up
// gives the main window; a main window a step closed is shown again for
// it. No window, or a file that cannot be written, gives no picture and no
// message. Main thread only.
void writeWindowSnapshot(MainWindowController* controller, const QString& path, const QProcessEnvironment& environment);

} // namespace tf::app
