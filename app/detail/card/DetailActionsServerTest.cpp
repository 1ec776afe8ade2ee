/*
 * Acts through Ann's detail pane and reads the outcome from Bob's store once both have synced. The
 * one test links an item, changes the kind and ticks the checkbox in turn on the same to-do.
 * Between steps it waits for Bob's copy and, where the next action depends on it, for the pane to
 * show the new state.
 */
#include "app/detail/card/TaskDetailViewController.h"

#include "app/views/marks/ThemeCheckbox.h"
#include "core/sync/SyncEngine.h"
#include "kit/actions/ActionRouter.h"
#include "testing/app/DetailPaneServerFixture.h"

#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace tf::testing {
namespace {

// What Ann does from the pane reaches Bob.
class DetailActionsServer : public DetailPaneServerFixture {
protected:
    std::optional<TaskRecord> bobsCopy(const QString& id) const { return bobs->store().fetch<TaskRecord>(id); }

    // Looks one level down, in the plus menu's submenus, and gives null if none holds the title.
    // The menu stays open, so the caller closes it after the pick.
    QAction* linkItemEntry(const QString& title)
    {
        pane->showPlusMenu();
        drainEvents();
        for (QAction* action : pane->shownMenu()->actions()) {
            if (!action->menu()) {
                continue;
            }
            for (QAction* candidate : action->menu()->actions()) {
                if (kit::ActionRouter::title(candidate) == title) {
                    return candidate;
                }
            }
        }
        return nullptr;
    }
};

TEST_F(DetailActionsServer, ALinkAKindChangeAndATickReachTheOtherClient)
{
    const QString other = anns->engine().tasks().createTask(list, QStringLiteral("Buy paint"), {}).id;
    ASSERT_TRUE(syncUntil([&] { return bobsCopy(other).has_value(); }));

    QAction* pick = linkItemEntry(QStringLiteral("Buy paint"));
    ASSERT_NE(pick, nullptr);
    pick->trigger();
    pane->shownMenu()->close();
    ASSERT_TRUE(syncUntil([&] {
        for (const ItemLinkRecord& link : bobs->store().fetchAll<ItemLinkRecord>()) {
            // The record may name the two items in either order.
            if ((link.taskID == task && link.otherTaskID == other) || (link.taskID == other && link.otherTaskID == task)) {
                return true;
            }
        }
        return false;
    })) << "the link reaches Bob";

    anns->perform([id = task](SyncEngine& engine) -> QCoro::Task<void> {
        engine.items().setKind(id, TaskRecord::Kind::link);
        co_return;
    });
    ASSERT_TRUE(syncUntil([&] { return bobsCopy(task) && bobsCopy(task)->kind() == TaskRecord::Kind::link; }));
    // Bob having the change doesn't mean the pane has drawn it, and turnIntoTodo works on the item
    // the pane shows.
    ASSERT_TRUE(runUntil([&] { return pane->task() && pane->task()->kind() == TaskRecord::Kind::link; }));
    pane->turnIntoTodo();
    ASSERT_TRUE(syncUntil([&] { return bobsCopy(task)->kind() == TaskRecord::Kind::todo; }))
        << "the kind change reaches Bob";

    ASSERT_TRUE(runUntil([&] { return pane->task() && pane->task()->isTodo(); }));
    QTest::mouseClick(pane->check(), Qt::LeftButton);
    drainEvents();
    // A tick is held back for a moment before it is written; 600 ms takes the clock past that
    // delay.
    clock.advance(600ms);
    ASSERT_TRUE(syncUntil([&] { return bobsCopy(task)->completed; })) << "the tick reaches Bob";
}

} // namespace
} // namespace tf::testing
