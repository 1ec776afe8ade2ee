#pragma once

#include "app/automation/steps/ShellSteps.h"

namespace tf::app {

// The tests' side of "run": another program in place of the system shell.
class ShellStepsTesting {
public:
    static void setShell(const QString& program) { ShellSteps::shell() = program; }
    static void restoreShell() { ShellSteps::shell() = QStringLiteral("/bin/sh"); }
};

} // namespace tf::app
