#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tf::kit {
class Prompter;
}

namespace tf::app {

// The answer a test gives every confirmation instead of the user, and the
// messages so answered. Only `confirm` reads it; tests set it through
// ConfirmationScriptTesting.h (which the build lets nothing else include),
// and in the program only the scripted run's own driver does, around the
// menu items its steps perform: otherwise every confirmation asks. Main
// thread only.
class ConfirmationScript {
    friend class ConfirmationScriptTesting;
    friend class ScriptedConfirmation;
    friend bool confirm(kit::Prompter* prompter, const QString& message, const QString& informative,
                        const QString& button);

    static const std::optional<bool>& answer();
    static void setAnswer(std::optional<bool> answer);
    // The messages answered from the script, oldest first.
    static const QStringList& log();
    static void clearLog();
    static void note(const QString& message);
};

} // namespace tf::app
