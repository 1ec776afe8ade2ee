// tallyforge-widget: the desktop widgets. Started with no arguments, it
// brings back every widget the user placed (none: one Today widget) and
// runs until the last one is closed.

#include "core/handoff/HandoffFiles.h"
#include "extensions/widget/WidgetHost.h"
#include "extensions/widget/WidgetInstance.h"
#include "extensions/widget/WidgetOpener.h"
#include "kit/desktop/AppearanceService.h"
#include "kit/desktop/DesktopSettings.h"
#include "platform/clock/Clock.h"
#include "platform/error/TfError.h"
#include "platform/keychain/KeychainSecretStore.h"
#include "platform/session/BusSessionState.h"
#include "platform/session/SystemTimeChanges.h"

#include <QApplication>
#include <QDir>
#include <QLockFile>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tallyforge-widget"));
    QApplication::setQuitOnLastWindowClosed(false);

    using namespace tf;
    const QString folder = widget::WidgetInstances::folder(std::nullopt).value_or(QDir::tempPath());
    try {
        HandoffFiles::makeFolder(folder);
    } catch (const TfError&) {
        // The widgets draw their empty states; nothing to hold a lock in.
    }
    // One program draws the widgets; a second start leaves them to it.
    QLockFile running(QDir(folder).filePath(QStringLiteral("widget.lock")));
    if (!running.tryLock(0) && running.error() == QLockFile::LockFailedError)
        return 0;

    KeychainSecretStore secrets;
    kit::PortalDesktopSettings desktop;
    kit::AppearanceService appearance(&desktop);
    SystemTimeChanges time(Clock::system());
    BusSessionState session;
    widget::DesktopWidgetOpener opener;
    widget::WidgetHost host({.base = std::nullopt,
        .clock = &Clock::system(),
        .zone = std::nullopt,
        .time = &time,
        .session = &session,
        .appearance = &appearance,
        .opener = &opener,
        .ticks = {.base = std::nullopt, .secrets = &secrets, .transport = {}}});
    QObject::connect(&host, &widget::WidgetHost::allClosed, &app, &QApplication::quit);
    host.start();
    return app.exec();
}
