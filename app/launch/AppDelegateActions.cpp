/*
 * Builds the application menu and answers the actions chosen from it. buildMenu registers this
 * delegate with the router; handles says whether a selector is answered at all, validate whether
 * its item applies at the moment, and perform carries it out. Selectors are matched as text, so
 * the three must agree on the same constants. Actions backed by optional callbacks in setup_ count
 * as handled when the callback is set.
 */
#include "app/launch/AppDelegate.h"

#include "app/window/MainMenu.h"
#include "app/window/MainWindowController.h"
#include "core/themes/TfVersion.h"
#include "kit/actions/ActionRouter.h"
#include "kit/actions/Prompter.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>

namespace tf::app {

namespace {

const QString newWindowAction = QStringLiteral("newWindow:");
const QString showMainWindowAction = QStringLiteral("showMainWindow:");
const QString signOutAction = QStringLiteral("signOut:");
const QString checkForUpdatesAction = QStringLiteral("checkForUpdates:");
const QString terminateAction = QStringLiteral("terminate:");
const QString changePictureAction = QStringLiteral("changePicture:");
const QString aboutAction = QStringLiteral("orderFrontStandardAboutPanel:");

} // namespace

void AppDelegate::buildMenu()
{
    // Without a router no menu is built; addMenu and applicationMenu both accept a null mainMenu_.
    if (!setup_.router) {
        return;
    }
    setup_.router->setApplicationDelegate(this);
    MainMenu::Options options;
    options.updater = bool(setup_.checkForUpdates);
    mainMenu_ = buildMainMenu(*setup_.router, std::move(options));
}

void AppDelegate::addMenu(MainWindowController& controller)
{
    if (mainMenu_ && controller.window()) {
        mainMenu_->install(*controller.window());
    }
}

QMenu* AppDelegate::applicationMenu() const
{
    return mainMenu_ ? mainMenu_->applicationMenu() : nullptr;
}

// The pointer refers into setup_, so it must not outlive this delegate or a change to setup_. An
// unknown selector and a known one whose callback is empty both give null, so neither counts as
// handled.
const std::function<void(AppDelegate&)>* AppDelegate::hookFor(const QString& selector) const
{
    const Hooks& hooks = setup_.hooks;
    const std::pair<const char*, const std::function<void(AppDelegate&)>*> table[] = {
        {"showKeyboardShortcuts:", &hooks.showKeyboardShortcuts},
        {"showQuickAddTips:", &hooks.showQuickAddTips},
        {"sendDiagnosticReport:", &hooks.sendDiagnosticReport},
        {"installCommandLineTool:", &hooks.installCommandLineTool},
    };
    for (const auto& [name, hook] : table) {
        if (selector == QLatin1String(name)) {
            return *hook ? hook : nullptr;
        }
    }
    return nullptr;
}

bool AppDelegate::handles(const QString& selector) const
{
    static const QStringList answered = {newWindowAction, showMainWindowAction, signOutAction, terminateAction,
        changePictureAction, aboutAction};
    // Depends on the setup, so it cannot join the static list, which is built once and shared by
    // later calls.
    if (selector == checkForUpdatesAction) {
        return bool(setup_.checkForUpdates);
    }
    return answered.contains(selector) || hookFor(selector);
}

bool AppDelegate::validate(QAction* item)
{
    const QString selector = kit::ActionRouter::selector(item);
    if (selector == newWindowAction) {
        return model_ != nullptr;
    }
    if (selector == showMainWindowAction || selector == changePictureAction) {
        return mainWindow_ != nullptr;
    }
    // signingOut_ keeps a second sign-out from being chosen while one is under way.
    if (selector == signOutAction) {
        return model_ != nullptr && !signingOut_;
    }
    if (selector == aboutAction) {
        return setup_.prompter != nullptr;
    }
    // Quitting, the update check and the hooks have no condition here and stay enabled.
    return true;
}

void AppDelegate::perform(const QString& selector, QAction*)
{
    // A selector that matches nothing falls to the last branch, where hookFor gives null and
    // nothing happens.
    if (selector == newWindowAction) {
        newWindow();
    } else if (selector == showMainWindowAction) {
        showMainWindow();
    } else if (selector == signOutAction) {
        signOut();
    } else if (selector == terminateAction) {
        requestQuit();
    } else if (selector == checkForUpdatesAction && setup_.checkForUpdates) {
        setup_.checkForUpdates();
    } else if (selector == changePictureAction) {
        changePicture();
    } else if (selector == aboutAction) {
        showAbout();
    } else if (const auto* hook = hookFor(selector)) {
        (*hook)(*this);
    }
}

void AppDelegate::showAbout()
{
    if (!setup_.prompter) {
        return;
    }
    kit::Prompt prompt;
    prompt.message = QStringLiteral("Tallyforge");
    prompt.informative = tr("Version %1").arg(TfVersion::number()) + QLatin1Char('\n') +
                         tr("To-dos and notes you share, kept on this computer and synced.");
    prompt.buttons = {tr("OK")};
    prompt.window = QApplication::activeWindow();
    // A sheet needs a window to hang from; with no window of the program active, the prompt is
    // asked on its own.
    if (prompt.window) {
        setup_.prompter->askSheet(prompt, [](const kit::PromptAnswer&) {});
    } else {
        setup_.prompter->ask(prompt);
    }
}

void AppDelegate::changePicture()
{
    // perform does not consult validate, so both pointers are tested here.
    if (model_ && mainWindow_) {
        mainWindow_->model().pickPicture(mainWindow_->window());
    }
}

} // namespace tf::app
