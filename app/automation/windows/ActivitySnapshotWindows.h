#pragma once

#include <QPointer>

namespace tf::app {

class MainWindowController;

// Lets a run's picture show the window's activity popover ("activity") or
// its torn-off feed window ("activityWindow").
void provideActivitySnapshotWindows(QPointer<MainWindowController> controller);

} // namespace tf::app
