#pragma once

#include "app/automation/ScriptCommands.h"

#include <map>

namespace tf::app {

class ShellStepsTesting;

// "run": a command line of the script run by the system shell, as another
// program of the machine would change the server's data, with the next
// "wait" then waiting for the server.
class ShellSteps {
public:
    static const std::map<QString, ScriptCommands::Body>& bodies();

private:
    friend class ShellStepsTesting;
    static QCoro::Task<void> run(ScriptCommands& commands, QString argument);
    // The shell's program; tests name one that cannot start.
    static QString& shell();
};

} // namespace tf::app
