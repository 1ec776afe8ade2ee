#pragma once

#include <QString>

#include <optional>

namespace tf::kit {
class Prompter;
}

namespace tf::app {

// The program's two modal questions, asked application-modal through the
// window's prompter. Callers pass texts already localised or assembled;
// names inside them show as typed.

// True when the user pressed `button` (offered first, before "Cancel").
// While a test's confirmation script holds an answer, nothing is shown: the
// message is logged and the scripted answer returned. Without a prompter
// the answer is no.
bool confirm(kit::Prompter* prompter, const QString& message, const QString& informative, const QString& button);

// The entered text without leading and trailing spaces and tabs; none for
// Cancel, a blank answer or no prompter. Always asks the user.
std::optional<QString> askForText(kit::Prompter* prompter, const QString& message, const QString& informative,
                                  const QString& placeholder, const QString& text);

} // namespace tf::app
