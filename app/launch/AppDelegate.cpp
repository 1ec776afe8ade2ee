/*
 * Builds and tears down the delegate and runs the launch, which picks one first view: a saved
 * session, an automatic sign-in or the sign-in window. The launch is a coroutine, so requests to
 * reopen can arrive while it is suspended; they are held in a flag and replayed once the choice is
 * made. An unattended automatic sign-in prolongs that wait through followAutomaticSignIn. Code
 * that resumes after an await checks a QPointer before touching the delegate again.
 */
#include "app/launch/AppDelegate.h"

#include "app/automation/SignInSnapshot.h"
#include "app/launch/AlertedSentences.h"
#include "app/launch/ForeignStore.h"
#include "app/shell/AppError.h"
#include "app/signin/AutomaticSignIn.h"
#include "app/window/MainMenu.h"
#include "app/window/MainWindowController.h"
#include "core/net/UserFacingError.h"
#include "kit/actions/Prompter.h"
#include "platform/process/EndProcess.h"

#include <QApplication>
#include <QThreadPool>
#include <QWidget>

namespace tf::app {

namespace {

// A scripted run signing in by itself, without the window driven step by
// step (that driver ends on its own).
bool waitsForAutomaticSignIn(const QProcessEnvironment& environment)
{
    // With TF_SNAPSHOT set, TF_SIGN_IN_WITH_CODE=1 gives false, while "0" or no value gives true.
    return environment.contains(QStringLiteral("TF_SNAPSHOT")) &&
           environment.value(QStringLiteral("TF_SIGN_IN_WITH_CODE")) != QStringLiteral("1");
}

void activate(QWidget* window)
{
    if (window) {
        window->raise();
        window->activateWindow();
    }
}

} // namespace

AppDelegate::AppDelegate(Setup setup, QObject* parent)
    : QObject(parent), setup_(std::move(setup)),
      termination_([this] { return model_.get(); }, [this] { if (setup_.quit) setup_.quit(); }),
      indexQueue_(std::make_unique<QThreadPool>()), filesQueue_(std::make_unique<QThreadPool>())
{
    setup_.signIn.secrets = setup_.secrets;
    // One thread per queue makes its jobs run in the order they were queued.
    indexQueue_->setMaxThreadCount(1);
    filesQueue_->setMaxThreadCount(1);
}

AppDelegate::~AppDelegate()
{
    // Triggers go first so that none fires into a half-destroyed delegate; then the windows go
    // before the model they were built over.
    for (QMetaObject::Connection& c : triggers_) {
        QObject::disconnect(c);
    }
    detailWindows_.clear();
    otherWindows_.clear();
    mainWindow_.reset();
    model_.reset();
    mainMenu_.reset();
}

QCoro::Task<void> AppDelegate::applicationDidFinishLaunching()
{
    QPointer<AppDelegate> self(this);
    if (setup_.environment.contains(QStringLiteral("XCTestConfigurationFilePath"))) {
        launched_ = true;
        co_return;
    }
    // The menu offers the update check only when an updater exists.
    if (setup_.startUpdater) {
        setup_.startUpdater(*this);
    }
    buildMenu();
    MainWindowController::installMouseNavigationMonitor();
    if (setup_.hooks.installServices) {
        setup_.hooks.installServices(*this);
    }
    if (setup_.hooks.installHotKey) {
        setup_.hooks.installHotKey(*this);
    }
    const std::optional<Account> account = co_await Account::load(*setup_.secrets);
    if (!self) {
        co_return;
    }
    // The first match wins: a saved account is used even when TF_SIGN_IN_EMAIL or TF_SNAPSHOT is
    // set.
    if (account) {
        startSession(*account, false);
        activate(mainQWidget());
    } else if (setup_.environment.contains(QStringLiteral("TF_SIGN_IN_EMAIL"))) {
        QCoro::Task<void> signIn = AutomaticSignIn::automaticSignIn(*this,
            setup_.environment.value(QStringLiteral("TF_SIGN_IN_EMAIL")), setup_.environment, *setup_.secrets,
            *setup_.sources.clock);
        if (waitsForAutomaticSignIn(setup_.environment)) {
            co_await std::move(signIn);
            if (!self) {
                co_return;
            }
            if (!model_ && signInWindow_) {
                // A scripted run whose sign-in failed would wait for a person.
                SignInSnapshot::saveSignInSnapshot(signInWindow_.get(), setup_.environment.value(QStringLiteral("TF_SNAPSHOT")),
                    setup_.environment, [](int status) { endProcessNow(status); });
            }
        } else {
            // Set before the call because a QCoro task starts at once: if the sign-in has already
            // finished, followAutomaticSignIn clears the flag before it returns, and setting it
            // afterwards would hold back every later reopen.
            signingInAutomatically_ = true;
            static_cast<void>(followAutomaticSignIn(self, std::move(signIn)));
        }
    } else if (setup_.environment.contains(QStringLiteral("TF_SNAPSHOT"))) {
        // A scripted run without an account pictures the sign-in window.
        SignInSnapshot::prepareAppearance(setup_.environment);
        showSignIn();
        SignInSnapshot::stage(signInWindow_.get(), setup_.environment, *setup_.sources.clock,
            [](int status) { endProcessNow(status); });
    } else {
        showSignIn();
        activate(signInWindow_ ? signInWindow_->window() : nullptr);
    }
    launched_ = true;
    // The flag is cleared before the call because reopen may set it again: with an automatic
    // sign-in still running, the request goes back to pending and followAutomaticSignIn replays
    // it.
    if (std::exchange(reopenPending_, false)) {
        reopen();
    }
    openLinks(std::exchange(pendingLinks_, {}));
}

void AppDelegate::log(const QString& line)
{
    // Passing the line as an argument keeps any percent sign in it from being read as a format.
    qWarning("%s", line.toUtf8().constData());
}

// Static, with the delegate held weakly, so the sign-in may outlast the delegate. A failure is
// logged and still falls through, since the flag must be cleared for reopen to work again.
QCoro::Task<void> AppDelegate::followAutomaticSignIn(QPointer<AppDelegate> self, QCoro::Task<void> signIn)
{
    try {
        co_await std::move(signIn);
    } catch (const std::exception& error) {
        qWarning("automatic sign-in: %s", error.what());
    }
    if (!self) {
        co_return;
    }
    self->signingInAutomatically_ = false;
    if (std::exchange(self->reopenPending_, false)) {
        self->reopen();
    }
}

void AppDelegate::reopen()
{
    if (!launched_ || signingInAutomatically_) {
        reopenPending_ = true;
        return;
    }
    if (mainWindow_) {
        showMainWindow();
    } else if (signInWindow_) {
        signInWindow_->window()->show();
        activate(signInWindow_->window());
    } else if (!model_ && !signingOut_) {
        showSignIn();
    }
}

void AppDelegate::requestQuit()
{
    termination_.request();
}

} // namespace tf::app
