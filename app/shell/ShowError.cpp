/*
 * Turns the exception of a failed action into a warning alert, and tells from the same kind of
 * exception whether a field keeps its text.
 */
#include "app/shell/ShowError.h"

#include "core/model/values/EngineError.h"
#include "core/net/UserFacingError.h"
#include "kit/actions/Prompter.h"

#include <QCoreApplication>

namespace tf::app {

bool keepsWhatWasTyped(const std::exception_ptr& failure)
{
    // Without a failure there is nothing typed to hold on to.
    if (!failure) {
        return false;
    }
    try {
        // An exception_ptr can't be inspected directly; rethrowing it lets the catch clauses sort
        // it by type.
        std::rethrow_exception(failure);
    } catch (const EngineError& refused) {
        return refused.kind() != EngineError::Kind::Invalid;
    } catch (...) {
        return true;
    }
}

QString informativeUnder(const QString& message, const QString& words)
{
    // "That didn't work. Try again." under "That didn't work" says it twice.
    if (words == message) {
        return {};
    }
    // The period is part of the match, so "That didn't work out" isn't cut in the middle of a
    // sentence.
    if (words.startsWith(message + QLatin1Char('.'))) {
        return words.mid(message.size() + 1).trimmed();
    }
    return words;
}

void showError(const std::exception_ptr& error, kit::Prompter& prompter, QWidget* window, std::function<void()> answered)
{
    kit::Prompt prompt;
    prompt.kind = kit::Prompt::Kind::alert;
    prompt.style = kit::Prompt::Style::warning;
    prompt.message = QCoreApplication::translate("AppModel", "That didn't work");
    prompt.informative = informativeUnder(prompt.message, UserFacingError::words(error));
    prompt.buttons = {QCoreApplication::translate("AppModel", "OK")};
    prompt.window = window;
    if (window) {
        // The sheet is answered later, so the callback moves into the handler; the modal branch
        // calls it after ask returns.
        prompter.askSheet(prompt, [answered = std::move(answered)](const kit::PromptAnswer&) {
            if (answered) {
                answered();
            }
        });
    } else {
        prompter.ask(prompt);
        if (answered) {
            answered();
        }
    }
}

} // namespace tf::app
