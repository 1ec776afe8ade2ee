// The separate detail windows: one per to-do, brought forward when opened
// again, let go with their models when closed or at sign-out.
#include "app/launch/AppDelegate.h"

#include "app/detail/card/TaskDetailViewController.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "testing/app/AppDelegateFixture.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

class DetailWindows : public AppDelegateFixture {};

TEST_F(DetailWindows, OneWindowPerToDoComesForwardAndGoesWithItsModel)
{
    saveAnn();
    launch();
    // The session is usable once the first sync has ended and the store knows the signed-in user;
    // the lists read below need both.
    ASSERT_TRUE(runUntil([&] { return synced() && delegate->model()->store().me(); }));
    app::AppModel& model = *delegate->model();
    const std::vector<ListRecord> lists = model.store().fetchAll<ListRecord>();
    ASSERT_FALSE(lists.empty());
    const QString id = model.engine().tasks().createTask(lists.front().id, QStringLiteral("Call the plumber"), {}).id;
    drainEvents();

    delegate->openDetailWindow(QStringLiteral("t-none"));
    EXPECT_TRUE(delegate->detailWindows().empty()) << "an unreadable to-do opens nothing";

    delegate->openDetailWindow(id);
    delegate->openDetailWindow(id);
    ASSERT_EQ(delegate->detailWindows().size(), 1u) << "the open window comes forward instead";
    const app::AppDelegate::DetailWindow& shown = delegate->detailWindows().front();
    EXPECT_FALSE(shown.model->isPrimary());
    EXPECT_TRUE(shown.controller->window()->isVisible());
    EXPECT_EQ(shown.controller->window()->windowTitle(), QStringLiteral("Call the plumber"));
    // The pane may fill after showWindow returns, so its to-do is awaited before it is read.
    ASSERT_TRUE(runUntil([&] { return shown.controller->detail()->task().has_value(); }));
    EXPECT_EQ(shown.controller->detail()->task()->id, id);
    EXPECT_TRUE(delegate->otherWindows().empty()) << "the main windows' list holds main windows only";

    shown.controller->window()->close();
    // The delegate lets the window go in a queued call after the closed signal, so the list
    // empties once the event loop has run.
    ASSERT_TRUE(runUntil([&] { return delegate->detailWindows().empty(); }));

    // With the old entry gone, the same to-do gets a new window, left open so that the sign-out
    // has one to take down.
    delegate->openDetailWindow(id);
    ASSERT_EQ(delegate->detailWindows().size(), 1u);
    delegate->performSignOut();
    ASSERT_TRUE(runUntil([&] {
        // The sign-out may wait on the test clock, which moves when told to; without these steps
        // such a wait would not end.
        clock.advance(std::chrono::seconds(1));
        return delegate->signInWindow() != nullptr;
    }));
    EXPECT_TRUE(delegate->detailWindows().empty());
}

} // namespace
} // namespace tf::testing
