/*
 * Puts a yes-or-no or a text question to the prompter; the yes-or-no one looks first for a
 * scripted answer, which wins even over a null prompter.
 */
#include "app/shell/Questions.h"

#include "app/shell/ConfirmationScript.h"
#include "kit/actions/Prompts.h"

namespace tf::app {

bool confirm(kit::Prompter* prompter, const QString& message, const QString& informative, const QString& button)
{
    // Tests whether an answer is held, so a scripted false also returns here.
    if (const std::optional<bool>& scripted = ConfirmationScript::answer()) {
        ConfirmationScript::note(message);
        return *scripted;
    }
    return prompter && kit::Prompts::confirm(*prompter, message, informative, button);
}

std::optional<QString> askForText(kit::Prompter* prompter, const QString& message, const QString& informative,
                                  const QString& placeholder, const QString& text)
{
    if (!prompter) {
        return std::nullopt;
    }
    return kit::Prompts::askForText(*prompter, message, informative, placeholder, text);
}

} // namespace tf::app
