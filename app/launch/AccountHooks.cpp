/*
 * Fills the function hooks that the Account tab and a window's File menu call. The tab's hooks are
 * one shared static set, while the menu's belong to the window passed in. installAccountHooks has
 * to run before the setup is moved into an AppDelegate; sign-out is wired later, once
 * installServices receives that delegate.
 */
#include "app/launch/AccountHooks.h"

#include "app/capture/ImportFlows.h"
#include "app/settings/AccountExport.h"
#include "app/settings/SettingsAccountTab.h"
#include "app/sharing/SecurityWindowController.h"
#include "app/window/MainWindowController.h"

#include <QPointer>

namespace tf::app {
namespace {

// Takes the account by value so that the coroutine's frame owns it across the await; with no store
// it finishes without saving.
QCoro::Task<void> saveIn(SecretStore* secrets, Account account)
{
    if (secrets) {
        co_await account.save(*secrets);
    }
}

} // namespace

void installAccountHooks(AppDelegate::Setup& setup)
{
    SettingsAccountTab::Hooks& hooks = SettingsAccountTab::hooks();
    hooks.saveAccount = [secrets = setup.secrets](Account account) { return saveIn(secrets, std::move(account)); };
    hooks.showSecurity = [](AppModel& model) { SecurityWindowController::show(model); };
    hooks.downloadBackup = [](AppModel& model) { downloadBackup(model); };
    hooks.importData = [](AppModel& model) { importFromAnotherApp(model, std::nullopt); };
    // An installServices set earlier is kept and runs first.
    std::function<void(AppDelegate&)> before = std::move(setup.hooks.installServices);
    setup.hooks.installServices = [before = std::move(before)](AppDelegate& delegate) {
        if (before) {
            before(delegate);
        }
        // The static hook can outlive the delegate; a late call then finds null and does nothing.
        QPointer<AppDelegate> weak(&delegate);
        SettingsAccountTab::hooks().signOut = [weak] {
            if (weak) {
                weak->performSignOut();
            }
        };
    };
}

void installFileCommands(MainWindowController& window)
{
    MainWindowController::Commands& commands = window.commands();
    commands.exportData = [](AppModel& model) { exportData(model); };
    commands.importData = [](AppModel& model) { importFromAnotherApp(model, std::nullopt); };
    commands.downloadBackup = [](AppModel& model) { downloadBackup(model); };
    commands.importReminders = [](AppModel& model) { static_cast<void>(importReminders(QPointer<AppModel>(&model))); };
}

} // namespace tf::app
