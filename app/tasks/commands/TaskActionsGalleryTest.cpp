// Pictures of the to-do commands for review, light and dark: the context
// menu on one row, the menu of a selection with its Assign To submenu, and
// the main window's toast after a deletion, in gallery/task-actions under
// the build folder.
#include "app/tasks/commands/TaskActions.h"

#include "app/tasks/list/TaskListViewController.h"
#include "app/window/MainWindowController.h"
#include "core/model/records/RecordTypes.h"
#include "core/store/RowCoding.h"
#include "testing/app/Gallery.h"
#include "testing/app/TaskActionsFixture.h"


#include <gtest/gtest.h>

using namespace tf;
using namespace tf::testing;
using app::Selection;

namespace {

// Both tests start from the same rows: a list with three to-dos, of which the second alone has a
// due date and an assignee, so a picture shows plain rows beside a filled one.
class TaskActionsPictures : public TaskActionsFixture {
protected:
    const Gallery gallery{QStringLiteral("task-actions")};
    QString groceries;
    QStringList ids;

    TaskActionsPictures()
    {
        // The two user rows go in before the to-dos, so the assignee given to the second one below
        // already has a row and a name to show.
        model->store().write([&](sql::Handle& h) {
            UserRecord me = makeUser(account.userID);
            me.name = QStringLiteral("Ann Lee");
            RowCoding::insert(h, me);
            UserRecord agent = makeUser(QStringLiteral("u-scout"));
            agent.name = QStringLiteral("Scout");
            agent.kind = QStringLiteral("agent");
            agent.ownerID = account.userID;
            RowCoding::insert(h, agent);
        });
        groceries = list(QStringLiteral("Groceries"));
        list(QStringLiteral("Home & Garden"));
        for (const char* title : {"Milk #dairy", "Bread", "Olive oil, the good one"}) {
            ids.append(task(groceries, QString::fromLatin1(title)));
        }
        model->engine().tasks().updateTask(ids[1], [](TaskRecord& t) {
            t.dueDate = QStringLiteral("2024-03-05");
            t.assigneeID = QStringLiteral("u-scout");
        });
        // The list is shown last, when its rows and the assignment are already in the store.
        show(Selection::list(groceries));
    }
};

TEST_F(TaskActionsPictures, TheContextMenu)
{
    // Everything is drawn once per appearance, and the suffix keeps the second round from writing
    // over the first: menu-one-row-light, then menu-one-row-dark.
    for (const char* mode : {"light", "dark"}) {
        putSetting(*model, QStringLiteral("appearance"), QString::fromLatin1(mode));
        const QString suffix = QStringLiteral("-") + QString::fromLatin1(mode);
        // The selection is emptied so that this menu belongs to the clicked row alone; in the
        // second round two rows are still selected from the first.
        select({});
        withMenu(rowOf(ids[0]), [&](QMenu& menu) {
            EXPECT_TRUE(gallery.save(menu, QStringLiteral("menu-one-row") + suffix));
        });
        select({ids[0], ids[1]});
        // The clicked row is part of the selection, so the menu stands for both rows.
        withMenu(rowOf(ids[1]), [&](QMenu& menu) {
            QMenu* assign = submenu(menu, QStringLiteral("Assign To"));
            // A failed assert leaves just this lambda, since it returns from the innermost
            // function; the loop goes on with the next appearance.
            ASSERT_NE(assign, nullptr);
            // Nobody hovers over the entry here, so the submenu is opened by hand at the menu's
            // right edge, and the events are drained to let it appear before it is drawn.
            assign->popup(menu.geometry().topRight());
            drainEvents();
            EXPECT_TRUE(gallery.save(menu, QStringLiteral("menu-selection") + suffix));
            EXPECT_TRUE(gallery.save(*assign, QStringLiteral("menu-selection-assign-to") + suffix));
            assign->hide();
        });
    }
}

// Each round deletes two to-dos and takes that back, so the dark round finds the same three rows
// as the light one. A round that did not restore them would fail the next one's counts too.
TEST_F(TaskActionsPictures, TheDeleteToastUndoesThroughTheWindow)
{
    // A whole window is needed here, because the toast and the undo manager are reached through
    // its controller.
    std::unique_ptr<app::MainWindowController> controller = makeWindow(*model);
    controller->showWindow();
    controller->window()->resize(900, 600);
    model->setSelection(Selection::list(groceries));
    drainEvents();
    for (const char* mode : {"light", "dark"}) {
        putSetting(*model, QStringLiteral("appearance"), QString::fromLatin1(mode));
        model->setSelectedTaskIDs({ids[0], ids[2]});
        // There is no sender, so the command falls back on the two selected to-dos.
        controller->tasks()->actions()->perform(QStringLiteral("deleteTasks:"), nullptr);
        drainEvents();
        // The rows fade out and the toast rises on the window's clock.
        clock.advance(std::chrono::milliseconds(600));
        drainEvents();
        // Three to-dos less Milk and the olive oil leave Bread. This is asserted before drawing,
        // as a picture of a deletion that did not happen would be worthless.
        ASSERT_EQ(model->store().tasks(groceries).size(), 1u);
        EXPECT_TRUE(controller->toast()->isVisible());
        EXPECT_TRUE(gallery.save(*controller->window(), QStringLiteral("delete-toast-") + QString::fromLatin1(mode)));
        EXPECT_EQ(controller->undoManager().undoActionName(), QStringLiteral("Delete 2 To-Dos"));
        controller->undoFromToast();
        drainEvents();
        EXPECT_EQ(model->store().tasks(groceries).size(), 3u) << "Undo in the toast brings both back";
    }
}

} // namespace
