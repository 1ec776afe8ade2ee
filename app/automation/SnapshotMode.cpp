/*
 * Runs a scripted session on the main window and then ends the process.
 * startSnapshotModeIfRequested() registers picture providers and starts runSnapshotMode(), a
 * coroutine that syncs, selects, plays the steps, syncs again and writes the report, the dump and
 * the picture. runSteps() offers a step to the dialog hook first and to the script commands
 * second, with PageGroup holding one undo group around a page step. The window may close while the
 * run is suspended, so the stages hold it through a QPointer and check it again before using it.
 */
#include "app/automation/SnapshotMode.h"

#include "app/automation/windows/ActivitySnapshotWindows.h"
#include "app/automation/Drain.h"
#include "app/automation/FirstPaintWatch.h"
#include "app/automation/facts/report/LayoutReport.h"
#include "app/automation/ScriptCommands.h"
#include "app/automation/finders/ScriptLookups.h"
#include "app/automation/Settle.h"
#include "app/automation/SnapshotLog.h"
#include "app/automation/SnapshotScript.h"
#include "app/automation/windows/SnapshotWindows.h"
#include "app/automation/windows/WindowDumpFile.h"
#include "app/automation/windows/WindowSnapshot.h"
#include "app/automation/steps/page/PageSteps.h"
#include "app/history/HistoryWindowController.h"
#include "app/sharing/SharingSheetHost.h"
#include "app/sharing/SharingWindowController.h"
#include "app/shell/AppModel.h"
#include "app/shell/ScriptRunning.h"
#include "app/window/MainWindowController.h"
#include "app/window/SyncStatusIcon.h"
#include "core/net/SyncCoordinator.h"
#include "core/store/Store.h"
#include "kit/actions/Popover.h"
#include "kit/actions/UndoManager.h"
#include "platform/process/EndProcess.h"

#include <QCoreApplication>

namespace tf::app::SnapshotMode {

namespace {

const QString snapshotKey = QStringLiteral("TF_SNAPSHOT");
const QString selectKey = QStringLiteral("TF_SNAPSHOT_SELECT");
const QString taskKey = QStringLiteral("TF_SNAPSHOT_TASK");
const QString actionsKey = QStringLiteral("TF_SNAPSHOT_ACTIONS");
const QString reportKey = QStringLiteral("TF_SNAPSHOT_REPORT");
const QString dumpKey = QStringLiteral("TF_SNAPSHOT_DUMP");

constexpr double stepLimit = 10.0;
// Also how late waitWhileSyncing() may notice that the status has moved on.
constexpr auto syncingCheck = std::chrono::milliseconds(50);

// A failed sync does not stop the run.
QCoro::Task<void> syncOnce(QPointer<MainWindowController> controller)
{
    if (!controller) {
        co_return;
    }
    try {
        co_await controller->model().coordinator().syncNow();
    } catch (const std::exception& error) {
        snapshotLog(QStringLiteral("snapshot: sync failed (") + QString::fromUtf8(error.what()) + QLatin1Char(')'));
    }
}

// The undo group of one page step, closed before the next step.
class PageGroup {
public:
    // Does nothing for a step that is not grouped, without the hook or without a page; undo_ then
    // stays empty and close() has nothing to do.
    void open(MainWindowController& controller, const QString& name)
    {
        if (!PageSteps::opensPageGroup(name) || !hooks().pageUndo) {
            return;
        }
        if (kit::UndoManager* undo = hooks().pageUndo(controller)) {
            // The level is read before the group opens, so that close() knows how far to unwind.
            // With grouping by event off, edits made in separate turns of the event loop land in
            // this one group.
            base_ = undo->groupingLevel();
            undo->setGroupsByEvent(false);
            undo->beginUndoGrouping();
            undo_ = undo;
        }
    }
    void close()
    {
        if (!undo_) {
            return;
        }
        // A step that failed halfway may have left groups of its own open.
        while (undo_->groupingLevel() > base_) {
            // With base_ 0 the step's own group makes level 1, and two groups left open make 3, so
            // three rounds bring it back to 0. Stopping at base_ leaves groups that were open
            // before the step untouched.
            undo_->endUndoGrouping();
        }
        undo_->setGroupsByEvent(true);
        undo_.clear();
    }

private:
    // Reads null if the page's manager is destroyed during the step; close() then returns without
    // touching it.
    QPointer<kit::UndoManager> undo_;
    int base_ = 0;
};

// `launch` may be a reference because runSnapshotMode() awaits this task and keeps the launch in
// its own frame meanwhile.
QCoro::Task<void> endOfRun(QPointer<MainWindowController> controller, const Launch& launch, QString shotPath)
{
    const QProcessEnvironment& environment = launch.environment;
    if (environment.contains(dumpKey)) {
        // Waits only when a dump is wanted, to give the passing "Syncing…" text time to leave the
        // toolbar before the windows' text is written.
        co_await waitWhileSyncing(controller, *launch.clock);
    }
    if (controller && environment.contains(reportKey)) {
        writeLayoutReport(*controller, environment.value(reportKey));
    }
    if (environment.contains(dumpKey)) {
        writeWindowDump(environment.value(dumpKey));
    }
    writeWindowSnapshot(controller.data(), shotPath, environment);
}

} // namespace

void applySelection(AppModel& model, const QString& name)
{
    if (const std::optional<SmartList> smart = Store::smartListFromRawValue(name)) {
        model.setSelection(Selection::smart(*smart));
        return;
    }
    std::vector<ListRecord> lists;
    try {
        lists = model.store().lists();
    } catch (const std::exception&) {
        return;
    }
    if (const std::optional<ListRecord> list = ScriptLookups::listNamed(name, lists)) {
        model.setSelection(Selection::list(list->id));
    }
}

// Searches the to-dos shown under the current selection, so the selection stage has to come first.
bool applyTask(AppModel& model, const QString& title)
{
    const std::optional<TaskRecord> task = ScriptLookups::taskTitled(title, model.shownTasks().open);
    if (!task) {
        return false;
    }
    model.setSelectedTaskIDs({task->id});
    return true;
}

Hooks& hooks()
{
    static Hooks shared;
    return shared;
}

QCoro::Task<void> waitWhileSyncing(QPointer<MainWindowController> controller, Clock& clock)
{
    // The deadline and the sleeps use the same clock, so a test clock drives both. With a minimum
    // of zero the deadline is 1000 ms away, which is twenty checks of 50 ms.
    const QDateTime deadline = clock.now()
        .addMSecs(MainWindowController::syncShownMinimum(true).count())
        .addSecs(1);
    // The status is recognised by its label, so the source text and the translation context have
    // to stay those of the toolbar; otherwise the loop ends at once.
    const QString syncing = MainWindowController::tr("Syncing\u2026");
    while (controller && controller->statusIcon() && controller->statusIcon()->text() == syncing &&
           clock.now() < deadline) {
        try {
            co_await clock.sleep(syncingCheck);
        } catch (const ClockStopped&) {
            co_return;
        }
    }
}

bool scriptRunning()
{
    return ScriptRunning::isSet();
}

void setScriptRunning()
{
    ScriptRunning::raise();
}

// `commands` and `settle` are references, so the caller has to keep them alive until this task has
// ended.
QCoro::Task<void> runSteps(QPointer<MainWindowController> controller, ScriptCommands& commands, Settle& settle,
    QStringList steps, QString shotPath)
{
    PageGroup group;
    for (const QString& step : steps) {
        // Closing here and not right after the step keeps the group open through the step's
        // settle, so edits that land late still belong to it. An empty step closes the group as
        // well.
        group.close();
        if (step.isEmpty() || !controller) {
            continue;
        }
        const auto [name, argument] = SnapshotScript::splitStep(step);
        group.open(*controller, name);
        bool handled = false;
        if (hooks().dialogStep) {
            handled = co_await hooks().dialogStep(name, argument, *controller, shotPath);
        }
        if (!handled) {
            co_await commands.runScriptCommand(name, argument);
        }
        co_await settle.step(stepLimit);
    }
    // The last step has no following round to close its group.
    group.close();
}

} // namespace tf::app::SnapshotMode

namespace tf::app {

// The stages above, in order.
using namespace SnapshotMode;

void startSnapshotModeIfRequested(MainWindowController& controller, Launch launch)
{
    if (!launch.environment.contains(snapshotKey)) {
        return;
    }
    // Read before `launch` is moved into the run below.
    const QString shotPath = launch.environment.value(snapshotKey);
    // Shown just now: its first paint comes with the next turn of the loop.
    FirstPaintWatch::watch(*controller.window());
    // "share" pictures the sharing window opened last.
    SnapshotWindows::provide(QStringLiteral("share"), []() -> QWidget* {
        const std::vector<SharingWindowController*> open = SharingWindowController::openControllers();
        return open.empty() ? nullptr : open.back()->window();
    });
    // "history" pictures the history window opened last, "listHistory" the
    // list's history popover.
    SnapshotWindows::provide(QStringLiteral("history"), []() -> QWidget* {
        const std::vector<HistoryWindowController*> open = HistoryWindowController::openHistoryWindows();
        return open.empty() ? nullptr : open.back()->window();
    });
    SnapshotWindows::provide(QStringLiteral("listHistory"), []() -> QWidget* {
        return HistoryWindowController::shownPopover();
    });
    // The task is not awaited: it starts at once, and after its first suspension it goes on from
    // the event loop, when this function has long returned.
    runSnapshotMode(QPointer<MainWindowController>(&controller), std::move(launch), shotPath);
}

QCoro::Task<void> runSnapshotMode(QPointer<MainWindowController> controller, Launch launch, QString shotPath)
{
    const std::function<void(int)> exit = launch.exit ? launch.exit : [](int status) { endProcessNow(status); };
    try {
        provideActivitySnapshotWindows(controller);
        const QProcessEnvironment& environment = launch.environment;
        co_await syncOnce(controller);
        co_await drain();
        if (controller && environment.contains(selectKey)) {
            SnapshotMode::applySelection(controller->model(), environment.value(selectKey));
        }
        co_await drain();
        if (controller && environment.contains(taskKey) && SnapshotMode::applyTask(controller->model(), environment.value(taskKey))) {
            co_await drain();
        }
        SnapshotMode::setScriptRunning();
        if (hooks().watchDialogs) {
            hooks().watchDialogs();
        }
        if (controller) {
            Settle settle(controller->model(), Settle::Sources{launch.clock, nullptr, {}});
            ScriptCommands commands(
                {controller.data(), &controller->model(), &settle, launch.router, launch.clock, launch.openWindow});
            co_await SnapshotMode::runSteps(controller, commands, settle, SnapshotScript::steps(environment.value(actionsKey)),
                shotPath);
        }
        co_await syncOnce(controller);
        co_await drain();
        co_await endOfRun(controller, launch, shotPath);
        // A step that signed out ended the window; its sign-out ends first.
        if (launch.signOutFinished) {
            co_await launch.signOutFinished();
        }
    } catch (const std::exception& error) {
        // An exception in one stage skips those after it, the picture included, yet the run still
        // reaches the exit below. A failed sync does not get here, since syncOnce() handles it
        // itself.
        snapshotLog(QStringLiteral("snapshot: run failed (") + QString::fromUtf8(error.what()) + QLatin1Char(')'));
    }
    exit(0);
}

} // namespace tf::app
