// Sign-out and the history windows: every window and the list's popover
// close, and the entries fetched for the old account are forgotten.

#include "app/launch/AppDelegate.h"

#include "app/history/HistoryCache.h"
#include "app/history/HistoryWindowController.h"
#include "app/shell/DeferredWork.h"
#include "core/model/records/ListRecord.h"
#include "core/store/Store.h"
#include "kit/actions/Popover.h"
#include "testing/app/AppDelegateFixture.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using HistoryWindows = app::HistoryWindowController;

class HistorySignOut : public AppDelegateFixture {};

TEST_F(HistorySignOut, ClosesEveryHistoryWindowAndForgetsTheFetchedEntries)
{
    saveAnn();
    launch();
    // The user's own record must be loaded as well as the sync finished, because the lists read
    // next come straight from the store.
    ASSERT_TRUE(runUntil([&] { return synced() && delegate->model()->store().me(); }));
    app::AppModel& model = *delegate->model();
    const std::vector<ListRecord> lists = model.store().fetchAll<ListRecord>();
    ASSERT_FALSE(lists.empty());
    const QString inbox = lists.front().id;
    QWidget anchor;
    anchor.show();
    HistoryWindows::show(model, HistorySubject::list(inbox), QStringLiteral("Inbox"));
    // No such to-do was created, so this window covers a history with nothing behind it.
    HistoryWindows::show(model, HistorySubject::task(QStringLiteral("t-none")), QStringLiteral("Gone"));
    HistoryWindows::toggleListHistory(model, QStringLiteral("l-other"), &anchor);
    // The windows fetch through deferred work, so the cache is checked once nothing is pending.
    ASSERT_TRUE(runUntil([] { return app::DeferredWork::shared().pending() == 0; }));
    ASSERT_FALSE(HistoryWindows::openHistoryWindows().empty());
    ASSERT_TRUE(app::HistoryCache::shared().find(HistorySubject::list(inbox))) << "fetched from the server";
    // A weak handle lets the test watch the store without keeping it alive. The model reference is
    // not used after the sign-out below.
    const std::weak_ptr<Store> store = model.storeHandle();

    delegate->performSignOut();
    EXPECT_TRUE(HistoryWindows::openHistoryWindows().empty());
    // Holds both when there is no popover and when one exists but is hidden.
    EXPECT_FALSE(HistoryWindows::shownPopover() && HistoryWindows::shownPopover()->isShown());
    EXPECT_TRUE(app::HistoryCache::shared().empty());
    ASSERT_TRUE(runUntil([&] {
        // Sign-out waits on the test clock, so each poll moves it one second.
        clock.advance(std::chrono::seconds(1));
        return delegate->signInWindow() != nullptr;
    }));
    EXPECT_TRUE(store.expired()) << "no history window held the old store";
}

} // namespace
} // namespace tf::testing
