// The server rows and footer of the sign-in window, the options each server
// offers, and the start without an account.
#include "app/signin/SignInWindowController.h"

#include "app/signin/QuietLink.h"
#include "core/model/rules/SignInText.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace tf::app {

QString SignInWindowController::moreServersTitle(ServerChoice choice)
{
    return choice == ServerChoice::production ? SignInText::otherServer() : tr("Change server\u2026");
}

ServerChoice SignInWindowController::chosen() const
{
    const int index = serverPicker->currentIndex();
    // The picker's index is -1 while nothing is selected; that, or an index past the list, counts
    // as the production server.
    return index >= 0 && index < choices.size() ? choices[index] : ServerChoice(ServerChoice::production);
}

QString SignInWindowController::serverAddress() const
{
    const std::optional<QUrl> url = ServerChoice::address(chosen(), server->text());
    // An address that cannot be formed comes back as an empty string, which refreshOptions() tests
    // for before it asks the server.
    return url ? url->toString() : QString();
}

void SignInWindowController::renderServers()
{
    const bool emailStep = std::holds_alternative<EmailStep>(step);
    const ServerChoice choice = chosen();
    serverRows->setVisible(serversShown);
    server->setVisible(choice == ServerChoice::other);
    const std::optional<QString> summary = ServerChoice::summary(choice, server->text());
    serverSummary->setText(summary.value_or(QString()));
    serverSummary->setVisible(emailStep && !serversShown && summary);
    moreServers->setText(moreServersTitle(choice));
    moreServers->updateGeometry();
    moreServers->setVisible(emailStep && !serversShown);
    tryButton->setVisible(emailStep && offersTryIt);
    // isHidden() reflects the setVisible() calls just made, while isVisible() would also be false
    // as long as the window itself is not shown. With the try link and the server link shown but
    // no summary, dots[0] appears and dots[1] does not.
    const bool summaryShown = !serverSummary->isHidden();
    const bool moreShown = !moreServers->isHidden();
    dots[0]->setVisible(!tryButton->isHidden() && (summaryShown || moreShown));
    dots[1]->setVisible(summaryShown && moreShown);
}

void SignInWindowController::showServers()
{
    // Set before refreshOptions(), which reads it when it decides on the focus. The picker takes
    // the focus last, even if the address field had it for a moment.
    serversShown = true;
    render();
    refreshOptions();
    serverPicker->setFocus();
}

void SignInWindowController::serverChoiceChanged()
{
    refreshOptions();
}

void SignInWindowController::refreshOptions()
{
    const bool other = chosen() == ServerChoice::other;
    // The previous server's offers are withdrawn at once and stay off until the new one answers.
    // An address that is empty or not a server URL sends no request, so they stay off.
    offersTryIt = false;
    render();
    // No build here carries the platform's own Apple sign-in.
    offersApple = false;
    render();
    if (other && serversShown) {
        server->setFocus();
    }
    const QString address = serverAddress();
    if (address.isEmpty() || !Account::serverURL(address)) {
        return;
    }
    runOptions(address);
}

// The address is taken by value, because the coroutine goes on after its caller has returned.
QCoro::Task<void> SignInWindowController::runOptions(QString address)
{
    QPointer<SignInWindowController> self(this);
    // A copy in the coroutine's frame, so the function outlives the window if that closes during
    // the wait.
    const auto call = setup_.calls.options;
    const EmailAuth::SignInOptions options = co_await call(QUrl(address));
    // An answer for an address no longer chosen belongs to nobody.
    if (!self || self->serverAddress() != address) {
        co_return;
    }
    offersTryIt = options.tryIt;
    render();
    offersApple = options.appleWeb;
    render();
}

void SignInWindowController::tryIt()
{
    // A disabled button marks a guest sign-in that is still running.
    if (!tryButton->isEnabled()) {
        return;
    }
    tryButton->setEnabled(false);
    runTryIt(serverAddress());
}

QCoro::Task<void> SignInWindowController::runTryIt(QString serverText)
{
    // Without a handler nobody could take the account, so none is requested and the button is
    // released.
    if (!onSignIn) {
        tryButton->setEnabled(true);
        co_return;
    }
    QPointer<SignInWindowController> self(this);
    // Noted before the wait: if current() refuses this number afterwards, the result is dropped
    // and the window is left untouched.
    const std::uint64_t generation = generation_;
    const auto call = setup_.calls.guest;
    std::optional<Account> account;
    std::exception_ptr failure;
    try {
        account = co_await call(serverText, *setup_.secrets, keep());
    } catch (...) {
        // Kept rather than shown here, so that the check on the window comes before anything
        // touches it.
        failure = std::current_exception();
    }
    if (!self || !current(generation)) {
        co_return;
    }
    tryButton->setEnabled(true);
    if (failure) {
        showFailure(failure);
        co_return;
    }
    // The copy keeps the function alive if it closes the window or replaces onSignIn while it
    // runs.
    const OnSignIn handler = onSignIn;
    if (handler) {
        handler(*account, false, std::nullopt);
    }
}

} // namespace tf::app
