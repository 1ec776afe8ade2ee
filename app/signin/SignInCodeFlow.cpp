// The e-mail code flow and the name step of the sign-in window.
#include "app/signin/SignInWindowController.h"

#include "app/signin/FilledButton.h"
#include "core/model/rules/SignInName.h"

#include <QLineEdit>

namespace tf::app {

// A disabled button also means that a request is under way, so a second trigger during the wait is
// ignored.
void SignInWindowController::sendCode()
{
    if (!std::holds_alternative<EmailStep>(step) || !button->isEnabled()) {
        return;
    }
    button->setEnabled(false);
    setProblem({});
    runSendCode(serverAddress(), email->text());
}

QCoro::Task<void> SignInWindowController::runSendCode(QString serverText, QString typed)
{
    // The controller may be destroyed while the call is awaited. After the wait no member may be
    // touched before both this pointer and the generation have been checked.
    QPointer<SignInWindowController> self(this);
    const std::uint64_t generation = generation_;
    // A copy held in the coroutine frame keeps the callable, and whatever it captured, alive even
    // if the controller and its setup are gone.
    const auto call = setup_.calls.requestCode;
    std::optional<Account::CodeSent> sent;
    // Kept rather than shown at once, so that one check after the wait covers success and failure
    // alike.
    std::exception_ptr failure;
    try {
        sent = co_await call(serverText, typed);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !current(generation)) {
        co_return;
    }
    button->setEnabled(true);
    if (failure) {
        showFailure(failure);
        co_return;
    }
    // Without a code from the server this empties the field, which removes a code left from an
    // earlier try.
    codeField->setText(sent->devCode.value_or(QString()));
    QString note = codeNoteFor(typed);
    // A non-empty server message comes first, then the note for a supplied code, then the plain
    // note naming the address.
    if (sent->message && !sent->message->isEmpty()) {
        note = *sent->message;
    } else if (sent->devCode) {
        note = devCodeNote();
    }
    step = CodeStep{typed, note};
    render();
    codeField->setFocus();
}

void SignInWindowController::verifyCode()
{
    const auto* code = std::get_if<CodeStep>(&step);
    if (!code || !codeButton->isEnabled()) {
        return;
    }
    codeButton->setEnabled(false);
    // Copied out because `code` points into `step`, which any later step change would replace.
    const QString sentTo = code->email;
    setProblem({});
    runVerify(serverAddress(), sentTo, codeField->text());
}

QCoro::Task<void> SignInWindowController::runVerify(QString serverText, QString sentTo, QString code)
{
    QPointer<SignInWindowController> self(this);
    const std::uint64_t generation = generation_;
    const auto call = setup_.calls.verify;
    std::optional<Account::Verified> verified;
    std::exception_ptr failure;
    try {
        verified = co_await call(serverText, sentTo, code, *setup_.secrets, keep());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !current(generation)) {
        co_return;
    }
    // Comes before the failure check, so a wrong code can be corrected and sent again.
    codeButton->setEnabled(true);
    if (failure) {
        showFailure(failure);
        co_return;
    }
    askName(verified->account, verified->guess);
}

// Without a guess the sign-in is reported at once, with false for "went through the name step".
// With one, the report waits for saveName() or skipNaming().
void SignInWindowController::askName(const Account& account, std::optional<QString> guess)
{
    if (!guess) {
        // The local copy survives even if the call ends the controller or replaces its handler.
        const OnSignIn handler = onSignIn;
        if (handler) {
            handler(account, false, std::nullopt);
        }
        return;
    }
    nameField->setText(*guess);
    step = NameStep{account, *guess};
    render();
    nameField->setFocus();
}

void SignInWindowController::saveName()
{
    const auto* naming = std::get_if<NameStep>(&step);
    if (!naming) {
        return;
    }
    // The handler usually closes the window and may end this controller.
    const OnSignIn handler = onSignIn;
    // Copied, since `naming` points into the controller's step and may dangle once the handler
    // runs.
    const Account account = naming->account;
    const std::optional<QString> name = SignInName::toSave(nameField->text(), naming->guess);
    if (handler) {
        handler(account, true, name);
    }
}

// Reports the same account as saveName(), also with true, but without a name to save.
void SignInWindowController::skipNaming()
{
    const auto* naming = std::get_if<NameStep>(&step);
    if (!naming) {
        return;
    }
    const OnSignIn handler = onSignIn;
    const Account account = naming->account;
    if (handler) {
        handler(account, true, std::nullopt);
    }
}

// The address field is left as it was, so a mistyped address can be corrected instead of typed
// again.
void SignInWindowController::useOtherEmail()
{
    setProblem({});
    step = EmailStep{};
    render();
    email->setFocus();
}

} // namespace tf::app
