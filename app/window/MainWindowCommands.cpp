// The window's commands whose work another pane or window does: the
// sidebar's folder command, and the hooks of the settings, export, import,
// backup and reminders windows.

#include "app/window/MainWindowController.h"

#include "app/shell/AppModel.h"
#include "app/sidebar/SidebarViewController.h"

namespace tf::app {

const std::function<void(AppModel&)>* MainWindowController::commandHook(const QString& selector) const
{
    using Hook = std::function<void(AppModel&)> Commands::*;
    static const std::pair<const char*, Hook> hooks[] = {
        {"showSettings:", &Commands::showSettings},
        {"exportData:", &Commands::exportData},
        {"importData:", &Commands::importData},
        {"downloadBackup:", &Commands::downloadBackup},
        {"importReminders:", &Commands::importReminders},
    };
    for (const auto& [name, hook] : hooks) {
        if (selector == QLatin1String(name)) {
            return &(commands_.*hook);
        }
    }
    return nullptr;
}

bool MainWindowController::answersCommand(const QString& selector) const
{
    if (selector == QStringLiteral("newSharedFolder:")) {
        return sidebar_ != nullptr;
    }
    const std::function<void(AppModel&)>* hook = commandHook(selector);
    return hook && *hook;
}

bool MainWindowController::runCommand(const QString& selector, QAction* sender)
{
    if (!answersCommand(selector)) {
        return false;
    }
    if (selector == QStringLiteral("newSharedFolder:")) {
        sidebar_->perform(selector, sender);
        return true;
    }
    // A copy: the hook may replace the window's hooks while it runs.
    const std::function<void(AppModel&)> hook = *commandHook(selector);
    hook(model_);
    return true;
}

} // namespace tf::app
