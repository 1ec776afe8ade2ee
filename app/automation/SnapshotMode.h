#pragma once

#include "app/shell/Selection.h"
#include "platform/clock/Clock.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tf::kit {
class ActionRouter;
class UndoManager;
} // namespace tf::kit

namespace tf::app {

class AppModel;
class MainWindowController;
class ScriptCommands;
class Settle;

// The scripted run of the main program (TF_SNAPSHOT): a sync, the
// selection the environment names, the script's steps each followed by a
// settle, a last sync, the report and the picture, and the end of the
// process with status 0 whatever happened. Main thread only.
namespace SnapshotMode {

// What the run is given by the launch, once.
struct Launch {
    // The launch's copy of the environment; the run never reads the live one.
    QProcessEnvironment environment;
    kit::ActionRouter* router = nullptr;
    Clock* clock = &Clock::system();
    // Ends the process; none: at once, without the quit-time sync.
    std::function<void(int status)> exit;
    // Ends once a sign-out a step began has finished (the home removed, the
    // server told); none: nothing to wait for.
    std::function<QCoro::Task<void>()> signOutFinished;
    // Opens another main window over the session, showing the selection.
    std::function<void(const std::optional<Selection>&)> openWindow;
};

// What the later parts of the window lend the run; each is empty until its
// part exists.
struct Hooks {
    // The undo manager of the page the detail pane shows, if any.
    std::function<kit::UndoManager*(MainWindowController&)> pageUndo;
    // Starts the dialog watcher unless it runs.
    std::function<void()> watchDialogs;
    // Whether the dialog answering took the step.
    std::function<QCoro::Task<bool>(QString name, QString argument, MainWindowController&, QString shotPath)>
        dialogStep;
    // The text of every window, for TF_SNAPSHOT_DUMP.
    std::function<QString()> dumpWindows;
    // Opens links of the program's scheme as the desktop hands them over;
    // none: "openURL" records its step.
    std::function<void(const QStringList&)> openLinks;

    // Opens a to-do in a window of its own, or brings its open one to the
    // front; none: "openDetail" opens nothing.
    std::function<void(const QString& taskID)> openDetailWindow;
};
Hooks& hooks();

bool scriptRunning();
void setScriptRunning();


// The selection stage: a smart list by raw name, else the first list of
// that title in the store's order ("Inbox" also the inbox); nothing else
// changes when none matches or the lists cannot be read.
void applySelection(AppModel& model, const QString& name);
// The to-do stage: selects the first open to-do of the selection with that
// title; false when there is none.
bool applyTask(AppModel& model, const QString& title);

// The end of run's wait while the toolbar reads "Syncing…": at most the
// minimum showing time of a scripted run (none) and one second more.
QCoro::Task<void> waitWhileSyncing(QPointer<MainWindowController> controller, Clock& clock);

// The step loop over parsed steps, with the run's settle after each.
QCoro::Task<void> runSteps(QPointer<MainWindowController> controller, ScriptCommands& commands,
    Settle& settle, QStringList steps, QString shotPath);

} // namespace SnapshotMode

// The session start's hook: with TF_SNAPSHOT in the launch's environment
// (even empty), starts the run on `controller` and returns at once;
// otherwise does nothing.
void startSnapshotModeIfRequested(MainWindowController& controller, SnapshotMode::Launch launch);

// The run itself; it ends the process.
QCoro::Task<void> runSnapshotMode(
    QPointer<MainWindowController> controller, SnapshotMode::Launch launch, QString shotPath);

// Set just before the first step and never cleared; the page editor's
// slash menu does not pop up while it is set.
inline bool snapshotScriptRunning()
{
    return SnapshotMode::scriptRunning();
}

} // namespace tf::app
