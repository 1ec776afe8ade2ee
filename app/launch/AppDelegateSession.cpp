/*
 * Runs a session from sign-in to its windows: an account becomes a model, the model gets a main
 * window, and then syncing and the optional hooks start. When the model can't be built, the user
 * is led to sign in again, set the local lists aside, sign out or quit. Further windows each own a
 * model made from the main one, and live in otherWindows_ until their close event has been
 * handled. Callbacks hold the delegate through a QPointer, since they can outlive it.
 */
#include "app/launch/AccountHooks.h"
#include "app/launch/AppDelegate.h"

#include "app/launch/ForeignStore.h"
#include "app/settings/SettingsWindowController.h"
#include "app/shell/AppError.h"
#include "app/shell/AppHome.h"
#include "app/sidebar/SidebarViewController.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/window/MainWindowController.h"
#include "core/accounts/AccountRequests.h"
#include "core/net/UserFacingError.h"
#include "core/sync/SyncEngine.h"
#include "kit/actions/Prompter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>

namespace tf::app {

namespace {

// Added to both x and y: a key window at (100, 100) puts the next one at (128, 128), and one
// opened from that at (156, 156).
constexpr int newWindowOffset = 28;

} // namespace

// A path given in the setup wins; otherwise it is the standard file in the program's home. Setting
// aside a foreign store and moving one aside after a failure both use this path.
QString AppDelegate::storePath() const
{
    return setup_.sources.storePath.isEmpty() ? AppHome::path(AppHome::storeFile()) : setup_.sources.storePath;
}

AppModel::Sources AppDelegate::modelSources()
{
    AppModel::Sources sources = setup_.sources;
    sources.prompter = setup_.prompter;
    QPointer<AppDelegate> self(this);
    // Looked up at each call, not captured, because the model is built before its window exists.
    // The result is null until then, and also once the delegate is gone.
    sources.mainWindow = [self]() -> QWidget* { return self ? self->mainQWidget() : nullptr; };
    return sources;
}

QWidget* AppDelegate::mainQWidget() const
{
    return mainWindow_ ? mainWindow_->window() : nullptr;
}

// Returns true only with model_ set. On false the user has already been sent to sign-in or through
// offerAfterFailure, so the caller just stops. The retried flag is merely passed on to choose
// which ways out are offered.
bool AppDelegate::makeModel(const Account& account, bool retried)
{
    if (!Account::serverURL(account.server)) {
        // An account file naming no usable server: sign in again.
        if (setup_.prompter) {
            kit::Prompt prompt;
            prompt.style = kit::Prompt::Style::warning;
            prompt.message = tr("Tallyforge can't reach your server");
            prompt.informative = tr("That server address doesn't look right.") + QLatin1Char(' ') +
                                 tr("Sign in again to choose a server.");
            prompt.buttons = {tr("OK")};
            setup_.prompter->ask(prompt);
        }
        showSignIn();
        return false;
    }
    try {
        // Someone else's lists are never opened for this account.
        ForeignStore::setAsideUnlessOwnedBy(storePath(), account.userID);
        model_ = std::make_unique<AppModel>(account, modelSources());
    } catch (...) {
        model_.reset();
        offerAfterFailure(account, std::current_exception(), retried);
        return false;
    }
    failedAccount_.reset();
    return true;
}

// Shows the error first, then asks in a second prompt how to go on. With retried false the choices
// are Sync Again, Sign Out and Quit; with true, Sync Again is left out. Without a prompter the
// error is logged and no choice is made, but failedAccount_ is still set.
void AppDelegate::offerAfterFailure(const Account& account, const std::exception_ptr& error, bool retried)
{
    failedAccount_ = account;
    if (!setup_.prompter) {
        log(QStringLiteral("session start failed: ") + UserFacingError::words(error));
        return;
    }
    kit::Prompt alert;
    alert.style = kit::Prompt::Style::critical;
    alert.message = tr("Tallyforge can't open your lists");
    alert.informative = UserFacingError::words(error);
    alert.buttons = {tr("OK")};
    setup_.prompter->ask(alert);
    if (retried) {
        alert.buttons = {tr("Sign Out"), tr("Quit Tallyforge")};
        alert.informative = tr("Setting the lists aside didn't help. Signing out starts afresh.");
    } else {
        alert.buttons = {tr("Sync Again"), tr("Sign Out"), tr("Quit Tallyforge")};
        alert.informative = tr("Tallyforge can set the lists on this computer aside and fetch them from the "
                               "server again. Changes that haven't synced yet stay in the copy set aside.");
    }
    alert.message = tr("Start again from the server?");
    alert.style = kit::Prompt::Style::warning;
    // The answer is an index into the buttons, turned back into its text because the same index
    // means different things in the two lists: 0 is Sync Again in one and Sign Out in the other.
    // An index outside the list gives an empty string and so ends in the quit branch.
    const QString chosen = alert.buttons.value(setup_.prompter->ask(alert).button);
    if (chosen == tr("Sync Again")) {
        try {
            ForeignStore::moveAside(storePath());
        } catch (...) {
            // Moving the file failed, so the question comes back with retried true and without
            // Sync Again, which keeps this from recursing again.
            offerAfterFailure(account, std::current_exception(), true);
            return;
        }
        // The account already existed, so it is not started as a new one even if the first attempt
        // was.
        startSession(account, false);
    } else if (chosen == tr("Sign Out")) {
        performSignOut();
    } else {
        requestQuit();
    }
}

// The order matters: the model comes first, the window takes a reference to it, and the hooks
// receive one or the other already built. sessionStarted is emitted last, so its listeners find
// the window shown and syncing started.
void AppDelegate::startSession(const Account& account, bool startsNewAccount)
{
    if (!makeModel(account, false)) {
        return;
    }
    // Set before the window is built and syncing starts, so neither begins with the flag unset.
    model_->setStartsNewAccount(startsNewAccount);
    AppModel& model = *model_;
    startHandoff(model);
    mainWindow_ = makeWindow(model);
    mainWindow_->showWindow();
    model.startSync();
    if (setup_.hooks.notificationsStart) {
        setup_.hooks.notificationsStart(model);
    }
    installPushOnHandler(model);
    if (setup_.hooks.pushOnHandler) {
        setup_.hooks.pushOnHandler(model);
    }
    if (setup_.hooks.agentsStart) {
        setup_.hooks.agentsStart(model);
    }
    if (setup_.hooks.importLeftoverCaptures) {
        setup_.hooks.importLeftoverCaptures(model);
    }
    if (setup_.hooks.snapshotMode) {
        setup_.hooks.snapshotMode(*mainWindow_);
    }
    startTriggers(model);
    tellIfSignInIsNotKept(account);
    emit sessionStarted();
}

// Shown at most once per delegate, however many sessions it starts, and only when the setup can
// tell that this account's sign-in was not stored.
void AppDelegate::tellIfSignInIsNotKept(const Account& account)
{
    if (toldSessionOnly_ || !setup_.prompter || !setup_.keptForThisSessionOnly ||
        !setup_.keptForThisSessionOnly(account)) {
        return;
    }
    toldSessionOnly_ = true;
    kit::Prompt prompt;
    prompt.message = tr("Tallyforge can't keep you signed in");
    prompt.informative = tr("No keyring took your sign-in, so it lasts until Tallyforge quits; the next start asks "
                            "you to sign in again.");
    prompt.buttons = {tr("OK")};
    prompt.window = mainQWidget();
    setup_.prompter->askSheet(prompt, [](const kit::PromptAnswer&) {});
}

// Used for the main window and further ones alike, so menus, file commands and openers are the
// same in each. The controller keeps working with the model passed in, which must therefore
// outlive it.
std::unique_ptr<MainWindowController> AppDelegate::makeWindow(AppModel& model)
{
    MainWindowController::Options options;
    options.settings = setup_.sources.settings;
    // Only the variable's presence counts here; its value is not read.
    options.router = setup_.router;
    // The launch's copy decides, not the live environment.
    options.automation = setup_.environment.contains(QStringLiteral("TF_SNAPSHOT"));
    auto controller = std::make_unique<MainWindowController>(model, options);
    addMenu(*controller);
    controller->commands().showSettings = [](AppModel& shown) { SettingsWindowController::show(shown); };
    installFileCommands(*controller);
    // The sidebar's Open in New Window.
    controller->sidebar()->setWindowOpener([self = QPointer<AppDelegate>(this)](const Selection& place) {
        if (self) {
            self->openWindow(place);
        }
    });
    // A double-clicked to-do opens in a window of its own.
    controller->tasks()->setDetailOpener([self = QPointer<AppDelegate>(this)](const QString& taskID) {
        if (self) {
            self->openDetailWindow(taskID);
        }
    });
    return controller;
}

// The new controller is complete before the old one is closed, and signInWindow_ then takes it
// over. Calling this with a sign-in window already open replaces that window.
void AppDelegate::showSignIn()
{
    auto controller = std::make_unique<SignInWindowController>(setup_.signIn);
    QPointer<AppDelegate> self(this);
    controller->onSignIn = [self](const Account& account, bool newAccount, std::optional<QString> name) {
        if (self) {
            self->signedIn(account, newAccount, std::move(name));
        }
    };
    if (signInWindow_) {
        // Replaced from inside its own callbacks at times: deleted later.
        signInWindow_->window()->close();
        // release() gives up ownership without deleting; assigning over the pointer would destroy
        // the controller at once, perhaps while its own callback is still on the stack.
        signInWindow_.release()->deleteLater();
    }
    signInWindow_ = std::move(controller);
    signInWindow_->window()->show();
}

void AppDelegate::signedIn(const Account& account, bool startsNewAccount, std::optional<QString> name)
{
    if (signInWindow_) {
        signInWindow_->window()->close();
        // This runs inside the window's own sign-in: it goes after.
        signInWindow_.release()->deleteLater();
    }
    startSession(account, startsNewAccount);
    // A failed start leaves model_ null, and the name is then not sent. The lambda takes a copy of
    // the name because the work may run after this method has returned.
    if (name && model_) {
        model_->perform([name = *name](SyncEngine& engine) -> QCoro::Task<void> {
            co_await accounts::renameNewAccount(engine, name);
        });
    }
}

// Prefers the place shown in the active window, then the main model's. With neither, or with an
// active window that isn't one of ours, openWindow still gets a value, possibly an empty one.
void AppDelegate::newWindow()
{
    if (const MainWindowController* key = MainWindowController::of(QApplication::activeWindow())) {
        if (key->model().selection()) {
            openWindow(key->model().selection());
            return;
        }
    }
    openWindow(model_ ? model_->selection() : std::nullopt);
}

void AppDelegate::openWindow(const std::optional<Selection>& selection)
{
    if (!model_) {
        return;
    }
    // Copied: the selection may be the key window's own, which the new
    // window's placement does not touch, but the caller's reference may.
    const std::optional<Selection> shown = selection;
    // Read before the new window is shown, since showing it can change which window is active. The
    // main window stands in when no window of the program is active.
    QWidget* key = QApplication::activeWindow();
    if (!key) {
        key = mainQWidget();
    }
    OtherWindow entry;
    entry.model = std::make_unique<AppModel>(*model_, modelSources());
    entry.controller = makeWindow(*entry.model);
    if (key && entry.controller->window()) {
        entry.controller->window()->setGeometry(key->geometry().translated(newWindowOffset, newWindowOffset));
    }
    // Taken from the pointed-to objects, so they stay valid when entry is moved into the vector
    // and when the vector later grows.
    MainWindowController& controller = *entry.controller;
    AppModel& model = *entry.model;
    otherWindows_.push_back(std::move(entry));
    controller.showWindow();
    model.setSelection(shown);
    watchClose(controller);
}

void AppDelegate::watchClose(MainWindowController& controller)
{
    if (controller.window()) {
        controller.window()->installEventFilter(this);
    }
}

// Watches the further windows only; watchClose is not called for the main one. The event is never
// swallowed, so the window can still accept or refuse its close.
bool AppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close) {
        for (const OtherWindow& other : otherWindows_) {
            if (other.controller->window() == watched) {
                // After the close has run its course.
                QMetaObject::invokeMethod(this, [self = QPointer(this), c = other.controller.get()] {
                    if (self) {
                        self->closeOtherWindow(c);
                    }
                }, Qt::QueuedConnection);
                break;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void AppDelegate::closeOtherWindow(MainWindowController* controller)
{
    const auto found = std::find_if(otherWindows_.begin(), otherWindows_.end(),
        [controller](const OtherWindow& other) { return other.controller.get() == controller; });
    // A window still visible refused its close, so its entry stays.
    if (found == otherWindows_.end() || found->controller->window()->isVisible()) {
        return;
    }
    // Moved out before the erase, which would otherwise destroy the model and controller on the
    // spot without a shutdown.
    OtherWindow closed = std::move(*found);
    otherWindows_.erase(found);
    closed.controller->window()->removeEventFilter(this);
    shutDownLater(std::move(closed.model), std::move(closed.controller));
}

// Both objects are parameters, so the coroutine's frame owns them while the shutdown is awaited.
// The window is then dropped explicitly, while the model it refers to still exists.
QCoro::Task<void> AppDelegate::shutDownLater(
    std::unique_ptr<AppModel> model, std::unique_ptr<MainWindowController> window)
{
    co_await model->shutdown();
    window.reset();
}

void AppDelegate::showMainWindow()
{
    if (mainWindow_) {
        mainWindow_->showWindow();
    }
}

} // namespace tf::app
