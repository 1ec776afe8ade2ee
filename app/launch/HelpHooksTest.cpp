/*
 * Opens the help panels in three ways, by menu action, by the sidebar's key cap and by the "?"
 * key, in a real session with the hooks installed. Panels are closed between the steps, so each
 * comparison sees just the one opened last.
 */
#include "app/launch/HelpHooks.h"

#include "app/sidebar/KeyCapButton.h"
#include "app/sidebar/SidebarViewController.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/tasks/list/TaskTableView.h"
#include "app/window/HelpPanel.h"
#include "app/window/MainWindowController.h"
#include "testing/app/AppDelegateFixture.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::HelpPanel;

class HelpHooksTest : public AppDelegateFixture {
protected:
    ~HelpHooksTest() override
    {
        // Runs before the base fixture is torn down, and also when an ASSERT has ended the test
        // early.
        closeAll();
    }
    static void closeAll()
    {
        // Loops over a copy, because closing a panel can change the list of open ones.
        for (HelpPanel* panel : std::vector<HelpPanel*>(HelpPanel::openPanels())) {
            panel->window()->close();
        }
        drainEvents();
    }
    static std::vector<HelpPanel::Kind> openKinds()
    {
        std::vector<HelpPanel::Kind> kinds;
        for (const HelpPanel* panel : HelpPanel::openPanels()) {
            kinds.push_back(panel->kind());
        }
        return kinds;
    }
};

TEST_F(HelpHooksTest, TheHelpMenuTheSidebarsCapAndTheListsKeyOpenThePanels)
{
    saveAnn();
    app::AppDelegate::Setup s = setup();
    app::installHelpHooks(s);
    launch(std::move(s));
    ASSERT_TRUE(inSession());
    app::MainWindowController& window = *delegate->mainWindow();

    EXPECT_TRUE(router.send(QStringLiteral("showQuickAddTips:")));
    // Compares the whole list, so a second panel or one of the wrong kind fails too.
    EXPECT_EQ(openKinds(), std::vector<HelpPanel::Kind>{HelpPanel::Kind::quickAdd});
    closeAll();

    window.window()->activateWindow();
    QTest::mouseClick(window.sidebar()->helpKey(), Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(openKinds(), std::vector<HelpPanel::Kind>{HelpPanel::Kind::shortcuts});
    closeAll();

    QWidget* table = window.tasks()->table();
    table->setFocus();
    // Sent with Shift, as "?" is typed on many keyboards.
    QTest::keyClick(table, Qt::Key_Question, Qt::ShiftModifier);
    drainEvents();
    EXPECT_EQ(openKinds(), std::vector<HelpPanel::Kind>{HelpPanel::Kind::shortcuts});
}

} // namespace
} // namespace tf::testing
