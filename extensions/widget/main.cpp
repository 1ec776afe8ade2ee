// tallyforge-widget: the desktop widgets. Started with no arguments, it
// brings back every widget the user placed (none: one Today widget) and
// runs until the last one is closed.

#include "extensions/widget/WidgetHost.h"
#include "extensions/widget/WidgetInstance.h"
#include "extensions/widget/WidgetOpener.h"
#include "kit/desktop/AppearanceService.h"
#include "kit/desktop/DesktopSettings.h"
#include "platform/clock/Clock.h"
#include "platform/error/TfError.h"
#include "platform/keychain/KeychainSecretStore.h"
#include "platform/process/SingleInstance.h"
#include "platform/session/BusSessionState.h"
#include "platform/session/SystemTimeChanges.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tallyforge-widget"));
    QApplication::setQuitOnLastWindowClosed(false);

    using namespace tf;
    // One program draws the widgets; a second start hands it a reopen.
    const QString folder = widget::WidgetInstances::folder(std::nullopt).value_or(QDir::tempPath());
    SingleInstance single(SingleInstance::defaultAddress(QStringLiteral("tallyforge-widget"), folder));
    try {
        if (single.handOverOrListen("reopen"))
            return 0;
    } catch (const TfError& error) {
        std::fprintf(stderr, "tallyforge-widget: %s\n", error.what());
        return 1;
    }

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
    QObject::connect(&single, &SingleInstance::received, &host, &widget::WidgetHost::showAll);
    host.start();
    return app.exec();
}
