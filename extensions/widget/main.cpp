// tallyforge-widget: the desktop widgets. Started with no arguments, it
// brings back every widget the user placed (none: one Today widget) and
// runs until the last one is closed.

#include "extensions/widget/WidgetHost.h"
#include "extensions/widget/WidgetInstance.h"
#include "extensions/widget/WidgetOpener.h"
#include "kit/desktop/AppearanceService.h"
#include "kit/desktop/DesktopSettings.h"
#include "platform/clock/Clock.h"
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
    const auto folder = widget::WidgetInstances::folder(std::nullopt);
    // One program draws the widgets; a second start leaves them to it.
    QLockFile running(QDir(folder.value_or(QDir::tempPath())).filePath(QStringLiteral("widget.lock")));
    QDir().mkpath(folder.value_or(QDir::tempPath()));
    if (!running.tryLock(0))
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
