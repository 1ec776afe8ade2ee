/*
 * Fills in the launch hooks for the tip jar, the diagnostic report and the command-line tool, and
 * adds to-dos for intents. The report's hook asks the delegate for its window and model only when
 * it runs, since either can be missing or have changed by then.
 */
#include "app/launch/ToolHooks.h"

#include "app/capture/CommandLineToolDialog.h"
#include "app/capture/DiagnosticReportDialog.h"
#include "app/settings/SettingsWindowController.h"
#include "app/settings/TipJarTab.h"
#include "app/shell/ProgramPasteboard.h"
#include "app/window/MainWindowController.h"
#include "core/themes/ProductStore.h"
#include "platform/bundle/BundleInfo.h"
#include "platform/notifications/DesktopNotificationCenter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMainWindow>

namespace tf::app {

void installToolHooks(AppDelegate::Setup& setup)
{
    SettingsWindowController::tipJarHook() = [bundleID = setup.bundleID](SettingsWindowController& controller) {
        addTipJarTab(controller, bundleID, std::make_shared<NoProductStore>());
    };
    // Both dialogs need a prompter; without one their hooks stay as they were, while the tip jar's
    // is already set.
    kit::Prompter* prompter = setup.prompter;
    if (!prompter) {
        return;
    }
    setup.hooks.sendDiagnosticReport = [prompter](AppDelegate& delegate) {
        MainWindowController* main = delegate.mainWindow();
        showDiagnosticReportDialog(main ? main->window() : nullptr, delegate.model(), *prompter,
                                   ProgramPasteboard::shared());
    };
    setup.hooks.installCommandLineTool = [prompter](AppDelegate&) {
        showCommandLineToolDialog(commandLineToolPath(BundleInfo::table()), *prompter, ProgramPasteboard::shared());
    };
}

void addToDo(AppDelegate& delegate, const AddToDoIntent& intent, NotificationCenter& center)
{
    // Signed out, the model is null and nothing is added, but there is still a reply to show.
    const QString reply = intent.perform(delegate.model());
    center.add(AddToDoIntent::notification(reply, QDateTime::currentDateTimeUtc()));
}

// Made on the first call, which needs the application object to exist, as that owns it; the
// reference must not be used once the application is gone.
NotificationCenter& intentReplies()
{
    // Goes with the application object, before the bus connection does.
    static auto* center = new DesktopNotificationCenter(QDBusConnection::sessionBus(), DesktopNotificationCenter::Sources{},
                                                        QCoreApplication::instance());
    return *center;
}

} // namespace tf::app
