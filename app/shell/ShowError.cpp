#include "app/shell/ShowError.h"

#include "core/net/UserFacingError.h"
#include "kit/actions/Prompter.h"

#include <QCoreApplication>

namespace tf::app {

void showError(const std::exception_ptr& error, kit::Prompter& prompter, QWidget* window)
{
    kit::Prompt prompt;
    prompt.kind = kit::Prompt::Kind::alert;
    prompt.style = kit::Prompt::Style::warning;
    prompt.message = QCoreApplication::translate("AppModel", "That didn't work");
    prompt.informative = UserFacingError::words(error);
    prompt.buttons = {QCoreApplication::translate("AppModel", "OK")};
    prompt.window = window;
    if (window) {
        prompter.askSheet(prompt, [](const kit::PromptAnswer&) {});
    } else {
        prompter.ask(prompt);
    }
}

} // namespace tf::app
