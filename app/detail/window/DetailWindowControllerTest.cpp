/*
 * Tests the detail window end to end, with two clients joined by the fixture's server. Changes are
 * made on Bob's client and reach Ann's window by syncing, so the tests wait with syncUntil for the
 * effect to show. Covered are the window's first look, a rename, a deletion while it is open, and
 * a to-do that is missing from the start.
 */
#include "app/detail/window/DetailWindowController.h"

#include "app/detail/card/TaskDetailViewController.h"
#include "app/shell/Selection.h"
#include "app/shell/ThemeColor.h"
#include "core/sync/SyncEngine.h"
#include "testing/app/ServerWindowsFixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Ann's detail window on a to-do of the list she shares with Bob, over a
// secondary model of hers; Bob renames and deletes it from his client.
class DetailWindow : public ServerWindowsFixture {
protected:
    const QString list = st::newId(), task = st::newId();
    std::unique_ptr<app::AppModel> windowModel;
    std::unique_ptr<app::DetailWindowController> controller;

    void SetUp() override
    {
        shareOneToDoAndSync(list, task);
        app::AppModel::Sources s;
        s.clock = &clock;
        s.prompter = &prompter;
        s.settings = &defaults;
        windowModel = std::make_unique<app::AppModel>(*anns, s);
        // The list and the to-do are selected before the controller is made, since the pane shows
        // the model's selected to-do, while the controller's own id drives title and closing.
        windowModel->setSelection(app::Selection::list(list));
        windowModel->setSelectedTaskIDs({task});
        controller = std::make_unique<app::DetailWindowController>(*windowModel, task);
        controller->showWindow();
        drainEvents();
    }
    void TearDown() override
    {
        // The controller goes first, as its pane works on the model; the model is then shut down
        // to the end before the fixture takes down what lies beneath it.
        controller.reset();
        blockOn(windowModel->shutdown());
        ServerWindowsFixture::TearDown();
    }

    void bobEdits(std::function<void(SyncEngine&)> edit)
    {
        // The edit is copied into the job, which may run after bobEdits has returned.
        bobs->perform([edit](SyncEngine& engine) -> QCoro::Task<void> {
            edit(engine);
            co_return;
        });
    }
};

TEST_F(DetailWindow, ACentredWindowOfThePaneFollowsTheToDosTitleAndTheTheme)
{
    QWidget* window = controller->window();
    EXPECT_TRUE(window->isWindow());
    EXPECT_FALSE(window->windowFlags() & Qt::FramelessWindowHint) << "decorated";
    EXPECT_EQ(window->size(), QSize(420, 640));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Within the frame the window manager adds.
    EXPECT_LE((window->geometry().center() - screen.center()).manhattanLength(), 8);
    EXPECT_TRUE(controller->detail()->fillsWindow());
    // The layout has no margins, so the pane covers the window's whole content.
    EXPECT_EQ(controller->detail()->geometry(), QRect(QPoint(), window->size()));
    ASSERT_TRUE(controller->detail()->task().has_value()) << "the pane shows the selected to-do";
    EXPECT_EQ(controller->detail()->task()->id, task);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Paint the fence"));
    EXPECT_EQ(window->palette().color(QPalette::Window), app::themeColor(windowModel->palette().colors.bgRaised));

    bobEdits([id = task](SyncEngine& engine) { engine.tasks().updateTask(id, [](TaskRecord& t) { t.title = QStringLiteral("Paint the gate"); }); });
    ASSERT_TRUE(syncUntil([&] { return window->windowTitle() == QStringLiteral("Paint the gate"); }))
        << "Bob's rename renames the window";
}

TEST_F(DetailWindow, ClosesWhenTheToDoIsDeletedElsewhere)
{
    // The spy is in place before the deletion, so an early signal is not missed.
    QSignalSpy closed(controller.get(), &app::DetailWindowController::closed);
    bobEdits([id = task](SyncEngine& engine) { engine.tasks().deleteTask(id); });
    ASSERT_TRUE(syncUntil([&] { return !controller->window()->isVisible(); })) << "closed at the next store change";
    // At least once, not exactly once: each further store change finds the to-do gone and calls
    // close() again.
    EXPECT_GE(closed.count(), 1);
}

TEST_F(DetailWindow, AToDoGoneAtTheStartClosesTheWindowAtOnce)
{
    // A fresh id belongs to no stored to-do, so the constructor's own call of changed() closes the
    // window, and the title keeps its empty fallback.
    app::DetailWindowController missing(*windowModel, st::newId());
    EXPECT_FALSE(missing.window()->isVisible());
    EXPECT_EQ(missing.window()->windowTitle(), QString());
}

} // namespace
} // namespace tf::testing
