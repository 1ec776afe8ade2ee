/*
 * Drives the command bar the way a user would and checks what the detail pane does in answer. A
 * to-do is selected and shown, the link command is typed and run, and the plus menu that the pane
 * then opens is compared by its titles and its place on screen.
 */
#include "app/detail/card/TaskDetailViewController.h"

#include "app/views/controls/GlassButton.h"
#include "app/window/MainWindowController.h"
#include "testing/app/CommandBarWindowFixture.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

class DetailCommandBar : public CommandBarWindowFixture {};

QStringList menuTitles(const QMenu& menu)
{
    QStringList out;
    for (const QAction* action : menu.actions()) {
        if (!action->isSeparator()) {
            out << action->text();
        }
    }
    return out;
}

TEST_F(DetailCommandBar, LinkToAnotherItemOpensThePanesPlusMenuUnderItsButton)
{
    const QString task = putTask(*model, inbox, QStringLiteral("Call Bo"));
    // Gives the first to-do something to link to. With no candidate, the plus menu leaves out
    // "Link an Item" and the title check below would fail.
    putTask(*model, work, QStringLiteral("Quarterly plan"));
    model->setSelectedTaskIDs({task});
    drainEvents();
    app::TaskDetailViewController& pane = *window->detail();
    ASSERT_TRUE(runUntil([&] { return pane.task() && pane.task()->id == task; }));

    app::CommandBarPanel* bar = open();
    ASSERT_NE(bar, nullptr);
    type(*bar, QStringLiteral("Link to another"));
    ASSERT_EQ(indexOf(*bar, QStringLiteral("command:link")), 0) << rowTexts(*bar).join(u'|').toStdString();
    press(*bar, Qt::Key_Return);

    ASSERT_TRUE(runUntil([&] { return pane.shownMenu() && pane.shownMenu()->isVisible(); }));
    QMenu& menu = *pane.shownMenu();
    EXPECT_EQ(menuTitles(menu), QStringList({"Attach Files\u2026", "Link an Item", "Subtask", "Link\u2026"}));
    const QWidget& plus = *pane.plusButton();
    // The 4 is the gap that DetailMenus::popUp leaves under its anchor, so the two must change
    // together.
    EXPECT_EQ(menu.pos(), plus.mapToGlobal(QPoint(0, plus.height() + 4)));
    menu.close();
}

} // namespace
} // namespace tf::testing
