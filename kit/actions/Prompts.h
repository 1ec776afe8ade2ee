#pragma once

#include "kit/actions/Prompter.h"

#include <optional>

// The three questions the program asks, over any Prompter.
namespace tf::kit::Prompts {

// True when the user pressed `button` (offered before "Cancel").
bool confirm(Prompter& prompter, const QString& message, const QString& informative, const QString& button);

// The entered text without leading and trailing spaces and tabs, or none
// for Cancel or a blank answer.
std::optional<QString> askForText(Prompter& prompter, const QString& message, const QString& informative,
                                  const QString& placeholder, const QString& text);

// The same question as a sheet on `window`: `done` gets the answer once it
// is given, without holding up the event loop meanwhile.
void askForTextSheet(Prompter& prompter, QWidget* window, const QString& message, const QString& informative,
                     const QString& placeholder, const QString& text,
                     std::function<void(std::optional<QString>)> done);

// A message with one "OK" button.
void alert(Prompter& prompter, const QString& message, const QString& informative,
           Prompt::Style style = Prompt::Style::informational);

// Spaces and tabs trimmed from both ends; line breaks stay.
QString trimmedSpacesAndTabs(const QString& text);

} // namespace tf::kit::Prompts
