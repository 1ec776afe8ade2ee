/*
 * Signs in at launch from environment variables, along one of two paths. The direct path awaits an
 * account and hands it to the launch; if that throws, the failure is logged and the sign-in window
 * opens. The code path opens the window and starts a second coroutine, which presses the window's
 * own buttons and polls its step between them. That coroutine holds the window only weakly and
 * tests it again after each wait, because the window may go while it is suspended.
 */
#include "app/signin/AutomaticSignIn.h"

#include "app/shell/Account.h"
#include "app/signin/FilledButton.h"
#include "app/signin/QuietLink.h"
#include "app/signin/SignInLaunch.h"
#include "app/signin/SignInSteps.h"
#include "app/signin/SignInWindowController.h"
#include "core/net/ServerChoice.h"
#include "core/net/UserFacingError.h"
#include "kit/drawing/Pictures.h"
#include "platform/clock/Clock.h"

#include <QLineEdit>

#include <chrono>

namespace tf::app::AutomaticSignIn {
namespace {

// 80 checks of 125 ms bound each wait at 10 seconds of the clock's time.
constexpr int checks = 80;
constexpr std::chrono::milliseconds checkEvery{125};

// One check of a wait: true when it may end. A check that fails sleeps
// before the next; a clock that stops ends the wait as if it had run out.
QCoro::Task<bool> sleptInVain(Clock& clock)
{
    try {
        co_await clock.sleep(checkEvery);
    } catch (const ClockStopped&) {
        co_return true;
    }
    co_return false;
}

std::optional<QString> variable(const QProcessEnvironment& environment, const char* name)
{
    const QString key = QString::fromLatin1(name);
    // Asked first so that a variable set to an empty string comes back as that string; the
    // callers' value_or() defaults apply only to unset ones.
    if (!environment.contains(key)) {
        return std::nullopt;
    }
    return environment.value(key);
}

} // namespace

QString nameStepPath(const QString& snapshot)
{
    QString path = snapshot;
    return path.replace(QStringLiteral(".png"), QStringLiteral("-name-step.png"));
}

QCoro::Task<void> automaticSignIn(
    SignInLaunch& launch, QString email, QProcessEnvironment environment, SecretStore& secrets, Clock& clock)
{
    const QString server = variable(environment, "TF_SERVER_URL").value_or(ServerChoice::thisMacURL());
    const bool guest = email == QStringLiteral("guest");
    // The guest address wins over this variable. Only the exact value "1" picks the window; "0"
    // goes on to the development sign-in.
    if (!guest && variable(environment, "TF_SIGN_IN_WITH_CODE") == QStringLiteral("1")) {
        launch.showSignIn();
        if (SignInWindowController* window = launch.signInWindow()) {
            // Not awaited: this coroutine ends while the driver goes on with its own copies of the
            // address and environment. The launch and the clock are held by reference and must
            // outlive it.
            driveCodeSignIn(launch, window, email, environment, clock);
        }
        co_return;
    }
    std::optional<Account> account;
    std::exception_ptr failure;
    try {
        if (guest) {
            account = co_await Account::guest(server, secrets);
        } else {
            const QString name = variable(environment, "TF_SIGN_IN_NAME").value_or(QString());
            account = co_await Account::devSignIn(server, email, name, secrets);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The shared wording leaves tokens out of the log.
        launch.log(QStringLiteral("sign in failed: ") + UserFacingError::words(failure));
        launch.showSignIn();
        co_return;
    }
    launch.startSession(*account, false);
}

QCoro::Task<void> driveCodeSignIn(SignInLaunch& launch, SignInWindowController* target, QString email,
    QProcessEnvironment environment, Clock& clock)
{
    // Made here, not passed in: the window may go while the driver waits.
    const QPointer<SignInWindowController> window(target);
    if (!window) {
        co_return;
    }
    window->email->setText(email);
    window->button->click();
    for (int i = 0; i < checks && window && !std::holds_alternative<SignInWindowController::CodeStep>(window->step); ++i) {
        if (co_await sleptInVain(clock)) {
            break;
        }
    }
    if (!window) {
        co_return;
    }
    // Against a development server the code is filled in already.
    window->codeButton->click();
    // This wait also ends when the launch has no window left, as when the sign-in finishes without
    // a name step.
    for (int i = 0; i < checks && window && !std::holds_alternative<SignInWindowController::NameStep>(window->step)
         && launch.signInWindow() != nullptr;
         ++i) {
        if (co_await sleptInVain(clock)) {
            break;
        }
    }
    // The name step is answered only in the window the driver began with, not in one opened since.
    if (!window || launch.signInWindow() != window.data()
        || !std::holds_alternative<SignInWindowController::NameStep>(window->step)) {
        co_return;
    }
    if (const std::optional<QString> snapshot = variable(environment, "TF_SNAPSHOT")) {
        kit::Pictures::renderPNG(window->window(), nameStepPath(*snapshot));
    }
    // Read before typing, so the record keeps what the window itself had put there.
    const QString field = window->nameField->text();
    if (const std::optional<QString> typed = variable(environment, "TF_SIGN_IN_NAME_TYPE")) {
        window->nameField->setText(*typed);
    }
    const QString answer = variable(environment, "TF_SIGN_IN_NAME_ANSWER").value_or(SignInWindowController::tr("Continue"));
    // Recorded before the click, which may finish the sign-in and take the window away.
    signInSteps().append({{QStringLiteral("step"), QStringLiteral("name")}, {QStringLiteral("field"), field},
        {QStringLiteral("pressed"), answer}});
    // Compared with the translated label; any other answer presses the name button.
    if (answer == SignInWindowController::tr("Skip for now")) {
        window->skipName->click();
    } else {
        window->nameButton->click();
    }
}

} // namespace tf::app::AutomaticSignIn
