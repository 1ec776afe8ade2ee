/*
 * Runs sidebar steps on the fixture's window and model and reads the result from the sidebar's
 * outline, the split and the selection. Folder steps go through the fixture's own step helper. The
 * "show" step does nothing without a Settle, so its test builds a second ScriptCommands that has
 * one and moves the fake clock by hand.
 */
#include "app/automation/RunRecords.h"
#include "app/automation/Settle.h"
#include "app/sidebar/SidebarViewController.h"
#include "core/store/Store.h"
#include "kit/actions/SplitController.h"
#include "kit/tables/OutlineTable.h"
#include "testing/app/ScriptStepsFixture.h"

#include <QScrollBar>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

class SidebarSteps : public ScriptStepsFixture {
protected:
    app::SidebarViewController& sidebar() const { return *window->sidebar(); }
    // The first folder in row order, or an empty key when there is none. That is enough here, as
    // the test makes just one folder.
    QString folderKey() const
    {
        for (const QString& key : sidebar().outline().rows()) {
            const app::SidebarNode* node = sidebar().node(key);
            if (node && node->isFolder()) {
                return key;
            }
        }
        return {};
    }
    // -1 means that no folder was found, which keeps a missing folder apart from an empty one,
    // which gives 0.
    int listsInFolder() const
    {
        const app::SidebarNode* folder = sidebar().node(folderKey());
        return folder ? static_cast<int>(folder->children.size()) : -1;
    }
};

TEST_F(SidebarSteps, FoldersAreMadeFilledAndOpenedByTheirTitleOnly)
{
    // No folder exists yet, so the step is recorded with its argument and makes no list.
    step(QStringLiteral("newListInFolder"), QStringLiteral("New Folder"));
    EXPECT_EQ(app::RunRecords::unhandledSteps(), QStringList{QStringLiteral("newListInFolder:New Folder")});
    step(QStringLiteral("newFolder"));
    ASSERT_FALSE(folderKey().isEmpty());
    step(QStringLiteral("newListInFolder"), QStringLiteral("New Folder"));
    EXPECT_EQ(listsInFolder(), 1);
    EXPECT_TRUE(sidebar().outline().isExpanded(folderKey())) << "the folder opens for its new list";
    EXPECT_TRUE(sidebar().renaming()) << "named in place next";

    // The new list is still being renamed; the editing is ended first so that the toggles meet a
    // sidebar at rest.
    step(QStringLiteral("endEditing"));
    step(QStringLiteral("toggleFolder"), QStringLiteral("New Folder"));
    EXPECT_FALSE(sidebar().outline().isExpanded(folderKey()));
    step(QStringLiteral("toggleFolder"), QStringLiteral("New Folder"));
    EXPECT_TRUE(sidebar().outline().isExpanded(folderKey()));
    // "Groceries" is a list. toggleFolder passes over it silently while newListInFolder records
    // it, so the two entries are this one and the one from the start.
    step(QStringLiteral("toggleFolder"), QStringLiteral("Groceries"));
    step(QStringLiteral("newListInFolder"), QStringLiteral("Groceries"));
    EXPECT_EQ(app::RunRecords::unhandledSteps().size(), 2) << "a list is no folder";
    EXPECT_EQ(listsInFolder(), 1);
}

TEST_F(SidebarSteps, HidingTheSidebarAndShowingWhatExistsOrComesWithinTheWait)
{
    step(QStringLiteral("hideSidebar"));
    EXPECT_TRUE(window->split().isCollapsed(app::MainWindowController::sidebarPane));

    // Declared before the commands that keep a pointer to it, so that it is destroyed after them.
    app::Settle settle(*model, app::Settle::Sources{&clock, nullptr, {}});
    app::ScriptCommands withSettle(app::ScriptCommands::Context{window.get(), model.get(), &settle, &router, &clock, {}});
    const QString pantry = addList(*model, QStringLiteral("Pantry"));
    // The list is already in the store, so the step ends without the clock being moved.
    blockOn(withSettle.runScriptCommand(QStringLiteral("show"), QStringLiteral("Pantry")));
    EXPECT_EQ(model->selection(), app::Selection::list(pantry));
    blockOn(withSettle.runScriptCommand(QStringLiteral("show"), QStringLiteral("today")));
    EXPECT_EQ(model->selection(), app::Selection::smart(SmartList::Today));

    // A list that arrives while the step waits is selected when it comes.
    QCoro::Task<void> waiting = withSettle.runScriptCommand(QStringLiteral("show"), QStringLiteral("Later"));
    drainEvents();
    // Nothing is called "Later" yet, so the step has to be suspended here; otherwise the rest
    // would not test a wait.
    EXPECT_FALSE(waiting.isReady());
    const QString later = addList(*model, QStringLiteral("Later"));
    // The test does not move the clock here: the noted change, not passing time, lets the wait
    // find the list.
    model->noteStoreChange();
    blockOn(std::move(waiting));
    EXPECT_EQ(model->selection(), app::Selection::list(later));

    // Nothing by that name within three seconds: nothing changes.
    QCoro::Task<void> never = withSettle.runScriptCommand(QStringLiteral("show"), QStringLiteral("Nowhere"));
    drainEvents();
    // 2900 ms is just short of the three-second limit and the 200 ms below go past it, to 3100, so
    // the two checks bracket the moment the wait gives up.
    clock.advance(std::chrono::milliseconds(2900));
    drainEvents();
    EXPECT_FALSE(never.isReady());
    clock.advance(std::chrono::milliseconds(200));
    blockOn(std::move(never));
    EXPECT_EQ(model->selection(), app::Selection::list(later));
}

} // namespace
} // namespace tf::testing
