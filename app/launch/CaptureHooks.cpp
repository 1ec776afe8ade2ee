/*
 * Connects the capture tools to the delegate's launch hooks and runs the desktop entry's actions.
 * installCaptureHooks only stores lambdas; when the launch calls them, installServices builds the
 * services provider and the bus service and keeps them in one static Installed. runCaptureAction
 * works on that same object, so it does nothing until the services have been installed.
 */
#include "app/launch/CaptureHooks.h"

#include "app/capture/AddToInbox.h"
#include "app/capture/ApplicationBusService.h"
#include "app/capture/GlobalHotKey.h"
#include "app/capture/QuickCapturePanel.h"
#include "app/capture/ServicesProvider.h"
#include "app/capture/X11CaptureDesktop.h"
#include "app/launch/ToolHooks.h"
#include "app/capture/Capture.h"
#include "app/page/PageDrop.h"

#include "kit/actions/Prompter.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

namespace tf::app {
namespace {

// One of each for the whole run, like the delegate they serve.
struct Installed {
    // Declared before bus and so destroyed after it: the bus service is given a raw pointer to
    // this provider.
    std::unique_ptr<ServicesProvider> services;
    std::unique_ptr<ApplicationBusService> bus;
    kit::Prompter* prompter = nullptr;
};

Installed& installed()
{
    static Installed shared;
    return shared;
}

QString primarySelection()
{
    // The primary selection is text marked with the mouse but not copied; on platforms without one
    // this is empty.
    return QGuiApplication::clipboard()->text(QClipboard::Selection);
}

void installServices(AppDelegate& delegate, kit::Prompter* prompter)
{
    // The desktop's capture first: the "capture" action reads through it.
    installX11CaptureDesktop();
    // A mail message dropped on a page is titled from the mail program.
    PageDrop::setMailCapture([]() -> std::optional<SharedInbox::Item> {
        // Looked up at each drop, not once at installation; without a capture system the page gets
        // no mail item.
        CaptureSystem* system = QuickCapturePanel::desktop().capture;
        return system ? Capture::selectedMailMessage(*system) : std::nullopt;
    });
    // The parts built here are static and can outlive the delegate, so their callbacks hold it
    // weakly and do nothing once it is gone.
    QPointer<AppDelegate> weak(&delegate);
    Installed& parts = installed();
    parts.services = std::make_unique<ServicesProvider>(ServicesProvider::Setup{
        [weak] { return weak ? weak->model() : nullptr; }, QuickCapturePanel::desktop().capture});
    ApplicationBusService::Setup setup;
    setup.services = parts.services.get();
    setup.primarySelection = primarySelection;
    setup.reopen = [weak] {
        if (weak)
            weak->reopen();
    };
    setup.open = [weak](const QStringList& links) {
        if (weak)
            weak->openLinks(links);
    };
    setup.prompter = prompter;
    setup.addToDo = [weak](const AddToDoIntent& intent) {
        if (weak)
            addToDo(*weak, intent, intentReplies());
    };
    parts.prompter = prompter;
    parts.bus = std::make_unique<ApplicationBusService>(setup);
    // Without a session bus the program simply offers no actions.
    if (!parts.bus->install(QDBusConnection::sessionBus()))
        qWarning("capture: the program's actions are not on the session bus");
}

} // namespace

void runCaptureAction(const QString& action)
{
    Installed& parts = installed();
    if (!parts.services)
        return;
    // Stays empty when the action succeeds and also for an unknown action name, so neither shows
    // an alert.
    std::optional<QString> refusal;
    if (action == QStringLiteral("add-text")) {
        QMimeData pasteboard;
        pasteboard.setText(primarySelection());
        refusal = parts.services->addFromPasteboard(pasteboard);
    } else if (action == QStringLiteral("capture")) {
        refusal = parts.services->captureFromFrontmost();
    }
    if (!refusal || !parts.prompter)
        return;
    kit::Prompt prompt;
    prompt.kind = kit::Prompt::Kind::alert;
    prompt.message = *refusal;
    prompt.buttons = {QCoreApplication::translate("ServicesProvider", "OK")};
    parts.prompter->ask(prompt);
}

void installCaptureHooks(AppDelegate::Setup& setup)
{
    // The prompter is copied into the lambda because the hook runs later, when the setup passed in
    // here may have been moved from.
    setup.hooks.installServices = [prompter = setup.prompter](AppDelegate& delegate) {
        installServices(delegate, prompter);
    };
    setup.hooks.installHotKey = [defaults = setup.sources.settings](AppDelegate& delegate) {
        // Without settings no hot key is registered.
        if (!defaults)
            return;
        QPointer<AppDelegate> weak(&delegate);
        registerCaptureHotKey(*defaults, captureHotKeyGrabber(), [weak] { return weak ? weak->model() : nullptr; });
    };
    setup.hooks.importLeftoverCaptures = [](AppModel& model) { importLeftoverCaptures(model); };
}

} // namespace tf::app
