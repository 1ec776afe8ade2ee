/*
 * Launches a delegate with a saved account and calls the installed hooks directly, without opening
 * the settings. It checks that saving reaches the account file but not the running model, and that
 * signing out ends at the sign-in window.
 */
#include "app/launch/AccountHooks.h"

#include "app/settings/SettingsAccountTab.h"
#include "app/shell/AppHome.h"
#include "app/window/MainWindowController.h"
#include "testing/app/AppDelegateFixture.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using AccountHooks = AppDelegateFixture;

TEST_F(AccountHooks, TheFileMenuAndTheAccountTabReachWhatTheLaunchHolds)
{
    const app::Account account = saveAnn();
    app::AppDelegate::Setup s = setup();
    // Has to come before launch, which takes the setup away by move.
    app::installAccountHooks(s);
    launch(std::move(s));
    ASSERT_TRUE(runUntil([&] { return synced(); }));

    const app::MainWindowController::Commands& commands = delegate->mainWindow()->commands();
    EXPECT_TRUE(commands.exportData && commands.importData && commands.downloadBackup && commands.importReminders);

    app::SettingsAccountTab::Hooks& hooks = app::SettingsAccountTab::hooks();
    ASSERT_TRUE(hooks.saveAccount && hooks.showSecurity && hooks.downloadBackup && hooks.importData);
    app::Account moved = account;
    moved.email = QStringLiteral("ann@home.example");
    blockOn(hooks.saveAccount(moved));
    EXPECT_TRUE(file(app::AppHome::accountFile())->contains("ann@home.example"));
    EXPECT_EQ(delegate->model()->account().email, annMail) << "the model keeps its own";

    ASSERT_TRUE(hooks.signOut);
    hooks.signOut();
    ASSERT_TRUE(runUntil([&] { return delegate->signInWindow() != nullptr; }));
    // The hooks are static, so they are emptied here; otherwise closures over this fixture's
    // secret store would stay for later tests.
    hooks = {};
}

} // namespace
} // namespace tf::testing
