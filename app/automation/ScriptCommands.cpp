#include "app/automation/ScriptCommands.h"

#include "app/automation/RunRecords.h"
#include "app/automation/ScriptCommandNames.h"
#include "app/automation/Settle.h"
#include "app/automation/SnapshotLog.h"
#include "app/automation/SnapshotScript.h"
#include "app/automation/UndoStepGroup.h"
#include "app/automation/steps/AddFieldSteps.h"
#include "app/automation/steps/KeyboardSteps.h"
#include "app/automation/steps/RowSteps.h"
#include "app/automation/steps/SidebarSteps.h"
#include "app/automation/steps/settings/AgentSteps.h"
#include "app/automation/steps/settings/SettingsSteps.h"
#include "app/automation/steps/CaptureSteps.h"
#include "app/automation/steps/CommandBarSteps.h"
#include "app/automation/steps/ShellSteps.h"
#include "app/automation/steps/ActivitySteps.h"
#include "app/automation/steps/HistorySteps.h"
#include "app/automation/steps/SharingSteps.h"
#include "app/automation/steps/detail/DetailShotSteps.h"
#include "app/automation/steps/detail/DetailWindowStep.h"
#include "app/automation/steps/detail/DueSteps.h"
#include "app/automation/steps/detail/DetailSteps.h"
#include "app/automation/steps/page/PageSteps.h"
#include "app/shell/AppModel.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/window/MainWindowController.h"
#include "core/sync/SyncEngine.h"
#include "kit/actions/ActionRouter.h"
#include "kit/actions/UndoManager.h"
#include "platform/clock/Clock.h"

#include <QMainWindow>
#include <QMetaMethod>

namespace tf::app {

namespace {

constexpr double defaultWaitSeconds = 0.3;
constexpr std::int64_t defaultSleepMs = 300;

// A public Qt slot without arguments named `name` on `widget`. QObject's
// own (deleteLater) never answer a script, and QWidget's (close, hide) only
// on the window, as a window's commands do.
bool invokeSlot(QWidget* widget, const QString& name)
{
    const QMetaObject* meta = widget->metaObject();
    const int index = meta->indexOfMethod((name + QStringLiteral("()")).toLatin1().constData());
    const int first = widget->isWindow() ? QObject::staticMetaObject.methodCount()
                                         : QWidget::staticMetaObject.methodCount();
    if (index < first) {
        return false;
    }
    const QMetaMethod method = meta->method(index);
    if (method.methodType() != QMetaMethod::Slot || method.access() != QMetaMethod::Public) {
        return false;
    }
    return method.invoke(widget, Qt::DirectConnection);
}

// The server's root, none when it cannot be read.
QCoro::Task<std::optional<RootRecord>> serverRoot(std::shared_ptr<SyncEngine> engine)
{
    try {
        QCoro::Task<RootRecord> reading = engine->fetchRoot();
        co_return co_await std::move(reading);
    } catch (const std::exception& error) {
        snapshotLog(QStringLiteral("snapshot: root not read (") + QString::fromUtf8(error.what()) + QLatin1Char(')'));
    }
    co_return std::nullopt;
}

} // namespace

ScriptCommands::ScriptCommands(Context context) : context_(context)
{
    if (!context_.clock) {
        context_.clock = &Clock::system();
    }
}

const std::map<QString, ScriptCommands::Body>& ScriptCommands::bodies()
{
    static const std::map<QString, Body> built = [] {
        std::map<QString, Body> out = {
            {QStringLiteral("wait"), &ScriptCommands::waitCommand},
            {QStringLiteral("sleep"), &ScriptCommands::sleepCommand},
        };
        for (const auto* family : {&RowSteps::bodies(), &AddFieldSteps::bodies(), &SidebarSteps::bodies(),
                 &KeyboardSteps::bodies()}) {
            out.insert(family->begin(), family->end());
        }
        for (const auto* family : {&SettingsSteps::bodies(), &AgentSteps::bodies()}) {
            out.insert(family->begin(), family->end());
        }
        // Capture, the command bar, links and the shell.
        for (const auto* family : {&CaptureSteps::bodies(), &CommandBarSteps::bodies(), &ShellSteps::bodies()}) {
            out.insert(family->begin(), family->end());
        }
        // The sharing window, the activity feed and the histories.
        for (const auto* family : {&SharingSteps::bodies(), &ActivitySteps::bodies(), &HistorySteps::bodies()}) {
            out.insert(family->begin(), family->end());
        }
        // The When popover, the detail pane's pictures and measures, and the
        // to-do's own window.
        for (const auto* family : {&DueSteps::bodies(), &DetailShotSteps::bodies(), &DetailWindowStep::bodies()}) {
            out.insert(family->begin(), family->end());
        }
        out.insert(DetailSteps::bodies().begin(), DetailSteps::bodies().end());
        // The page the detail pane shows.
        out.insert(PageSteps::bodies().begin(), PageSteps::bodies().end());
        return out;
    }();
    return built;
}

bool ScriptCommands::opensUndoGroup(const QString& name)
{
    return !name.startsWith(QStringLiteral("undo")) && !name.startsWith(QStringLiteral("redo"));
}

void ScriptCommands::nobodyHandled(const QString& name)
{
    snapshotLog(QStringLiteral("snapshot: nobody handled ") + name);
    RunRecords::unhandledSteps().append(name);
}

QString ScriptCommands::stepText(const QString& name, const QString& argument)
{
    // A step without a colon has a null argument, one with a colon a
    // non-null one, however short.
    return argument.isNull() ? name : name + QLatin1Char(':') + argument;
}

void ScriptCommands::recordSkipped(const QString& name, const QString& argument)
{
    RunRecords::unhandledSteps().append(stepText(name, argument));
}

QCoro::Task<void> ScriptCommands::runScriptCommand(QString name, QString argument)
{
    try {
        const auto body = bodies().find(name);
        if (body != bodies().end()) {
            co_await body->second(*this, std::move(argument));
        } else if (ScriptCommandNames::family(name)) {
            nobodyHandled(name);
        } else {
            fallback(name);
        }
    } catch (const std::exception& error) {
        // One failing step never ends the run.
        snapshotLog(QStringLiteral("snapshot: step failed (") + name + QStringLiteral(": ") +
                    QString::fromUtf8(error.what()) + QLatin1Char(')'));
    }
}

void ScriptCommands::fallback(const QString& name)
{
    if (!context_.controller || !context_.controller->window()) {
        nobodyHandled(name);
        return;
    }
    const UndoStepGroup group(context_.controller->undoManager(), opensUndoGroup(name));
    if (!sendUpChain(name)) {
        nobodyHandled(name);
    }
}

bool ScriptCommands::sendUpChain(const QString& name)
{
    MainWindowController& controller = *context_.controller;
    QMainWindow* window = controller.window();
    // The to-do list takes the focus first, so that actions such as
    // selectAll reach its table.
    if (TaskListViewController* tasks = controller.tasks()) {
        tasks->setFocus(Qt::OtherFocusReason);
    }
    const QString selector = name + QLatin1Char(':');
    if (context_.router) {
        if (kit::Responder* target = context_.router->target(selector, window)) {
            target->perform(selector, nullptr);
            return true;
        }
    }
    QWidget* from = window->focusWidget() ? window->focusWidget() : controller.tasks();
    for (QWidget* widget = from; widget; widget = widget->parentWidget()) {
        if (invokeSlot(widget, name)) {
            return true;
        }
        if (widget == window) {
            break;
        }
    }
    return false;
}

QCoro::Task<void> ScriptCommands::waitCommand(ScriptCommands& commands, QString argument)
{
    const std::optional<std::int64_t> ms = SnapshotScript::number(argument);
    const double limit = ms ? double(*ms) / 1000.0 : defaultWaitSeconds;
    WaitState& state = commands.wait_;
    if (commands.context_.settle) {
        // After a "run" the wait also needs a change counted since it and
        // the server's root as it stands now; a failed read waits without.
        std::optional<QString> rootID;
        std::int64_t revision = 0;
        if (!state.anyChange && commands.context_.model) {
            QCoro::Task<std::optional<RootRecord>> reading = serverRoot(commands.context_.model->engineHandle());
            if (const std::optional<RootRecord> root = co_await std::move(reading)) {
                rootID = root->id;
                revision = root->revision;
            }
        }
        // Held in locals: GCC 12 mishandles temporaries inside a co_await.
        QCoro::Task<void> waiting =
            commands.context_.settle->wait(state.baseline, state.anyChange, rootID, revision, limit);
        co_await std::move(waiting);
    }
    state.anyChange = true;
    state.baseline = 0;
}

QCoro::Task<void> ScriptCommands::sleepCommand(ScriptCommands& commands, QString argument)
{
    const std::int64_t ms = SnapshotScript::number(argument).value_or(defaultSleepMs);
    if (ms <= 0) {
        co_return;
    }
    try {
        co_await commands.context_.clock->sleep(Settle::duration(double(ms) / 1000.0));
    } catch (const ClockStopped&) {
        // A sleep that ends early ends the step all the same.
    }
}

} // namespace tf::app
