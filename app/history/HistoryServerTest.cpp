// History windows against the stand-in server on 127.0.0.1 in development
// mode: Bob makes the entries through the server's API, Ann's window model
// follows them live, fetches her history and restores from it.

#include "app/history/HistoryPanel.h"
#include "app/history/HistoryWindowController.h"
#include "app/settings/ActivityViewController.h"
#include "core/store/Store.h"
#include "kit/actions/Popover.h"
#include "testing/app/ServerWindowsFixture.h"

#include <gtest/gtest.h>

#include <chrono>

namespace tf::testing {
namespace {

using namespace std::chrono_literals;
using app::HistoryPanel;
using Windows = app::HistoryWindowController;

// The tests start from a list shared with Bob that holds one to-do. Edits through `ann` and `bob`
// go straight to the server, so `anns` learns of them by syncing, and the tests wait for that
// before they look at a window.
class HistoryServer : public ServerWindowsFixture {
protected:
    const QString home = st::newId(), fence = st::newId();
    std::unique_ptr<QWidget> anchor = std::make_unique<QWidget>();
    // The server's latest answer for the fence. bobRenames() sends it back with a new title and
    // keeps the reply, so a second rename starts from the current object and not from an outdated
    // one.
    JSONValue fenceOnServer;
    // Counts the `fetched` signals of panels that went through shown(). It is not reset between
    // calls, so compare it with a value read earlier.
    int fetched = 0;

    void SetUp() override
    {
        ok(ann.createList(home, QStringLiteral("Home")));
        // The clock moves after each step so that the history entries get different times.
        // Restoring a list goes back to an entry's time, which must tell one step from the next.
        serverClock.advance(1s);
        fenceOnServer = ok(ann.createTask(fence, home, QStringLiteral("Paint the fence")));
        serverClock.advance(1s);
        shareList(ann, home, bob, bobMail);
        serverClock.advance(1s);
        anns = model(ann);
        startSyncing(*anns);
        anchor->show();
    }
    void TearDown() override
    {
        // The windows and the popover close while the model and the anchor still exist, and
        // drainEvents() lets their delayed work run before the base class takes the rest down.
        Windows::closeAll();
        drainEvents();
        anchor.reset();
        ServerWindowsFixture::TearDown();
    }

    // Bob renames the fence on the server.
    void bobRenames(const QString& title)
    {
        fenceOnServer = ok(bob.put(QStringLiteral("/tasks/") + fence, st::with(fenceOnServer, {{"title", title}})));
        serverClock.advance(1s);
    }
    // Ann's window for a subject, once its fetch has ended.
    HistoryPanel& shown(const HistorySubject& subject, const QString& title)
    {
        // Read before show(), which starts the fetch that the wait below is for.
        const int before = fetched;
        Windows::show(*anns, subject, title);
        HistoryPanel* found = nullptr;
        // show() has just opened or reused a window for this subject, so the search finds one and
        // the pointer can be followed.
        for (app::HistoryWindowController* open : Windows::openHistoryWindows())
            found = open->panel()->subject() == subject ? open->panel() : found;
        HistoryPanel& panel = *found;
        // A window shown twice keeps its panel, and a second connection would count one fetch
        // twice. The connection is made after show() has started the fetch, so this relies on the
        // fetch ending later, from the event loop.
        QObject::disconnect(&panel, &HistoryPanel::fetched, nullptr, nullptr);
        QObject::connect(&panel, &HistoryPanel::fetched, [this] { ++fetched; });
        // A fetch must have ended and no deferred work may be left, so that the caller reads
        // settled entries and status.
        EXPECT_TRUE(runUntil([&] { return fetched > before && idle(); }));
        return panel;
    }
    HistoryPanel& fenceWindow() { return shown(HistorySubject::task(fence), QStringLiteral("Paint the fence")); }
    static std::size_t entries(const HistoryPanel& panel) { return panel.feed()->history()->entries.size(); }
    std::optional<TaskRecord> local(const QString& id) const { return anns->store().fetch<TaskRecord>(id); }
    static bool idle() { return app::DeferredWork::shared().pending() == 0; }
};

TEST_F(HistoryServer, StatusesFollowTheServersAnswers)
{
    HistoryPanel* panel = &fenceWindow();
    EXPECT_EQ(entries(*panel), 1u);
    EXPECT_EQ(panel->statusText(), QString()) << "one entry";

    // The same window is reused: creation and rename now make two entries, and from two on the
    // status gives the hint.
    bobRenames(QStringLiteral("Paint the gate"));
    panel = &fenceWindow();
    EXPECT_EQ(entries(*panel), 2u);
    EXPECT_EQ(panel->statusText(), QStringLiteral("Right-click a change to go back to it."));

    // A to-do the server has not heard of yet: it refuses.
    const QString fresh = anns->engine().tasks().createTask(home, QStringLiteral("Sand it"), {}).id;
    // The refusal still marks the history as loaded, so the feed stops waiting for a first answer.
    HistoryPanel& refused = shown(HistorySubject::task(fresh), QStringLiteral("Sand it"));
    EXPECT_EQ(refused.statusText(), QStringLiteral("History needs a connection to the server."));
    EXPECT_TRUE(refused.feed()->history()->loaded);

    // With the server stopped, the reload of the open fence window fails. It had two entries, and
    // both must still be there.
    harness.stop();
    panel = &fenceWindow();
    EXPECT_EQ(panel->statusText(), QStringLiteral("History needs a connection to the server."));
    EXPECT_EQ(entries(*panel), 2u) << "the entries shown stay";
    harness.startAgain();
}

TEST_F(HistoryServer, ARenameElsewhereRetitlesAndRefetchesAndAnUnrelatedChangeFetchesNothing)
{
    HistoryPanel& panel = fenceWindow();
    QWidget* window = Windows::openHistoryWindows().back()->window();
    const int before = fetched;

    const QString other = st::newId();
    ok(bob.createTask(other, home, QStringLiteral("Buy brushes")));
    // Waiting for the new to-do proves that the store did change. Without it the unchanged count
    // below could merely mean that nothing had arrived yet.
    ASSERT_TRUE(syncUntil([&] { return local(other).has_value(); }));
    drainEvents();
    EXPECT_EQ(fetched, before) << "no new revision of the fence";

    bobRenames(QStringLiteral("Paint the gate"));
    ASSERT_TRUE(syncUntil([&] { return fetched > before; }));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("History of \u201cPaint the gate\u201d"));
    ASSERT_TRUE(runUntil(idle));
    EXPECT_EQ(entries(panel), 2u);
    // The panel notes the revision it fetched for, here the one the rename brought. A later store
    // change with the same revision then fetches nothing.
    EXPECT_EQ(panel.loadedRevision(), local(fence)->revision);
}

TEST_F(HistoryServer, DeletingTheListClosesItsWindowsAndItsPopover)
{
    fenceWindow();
    // Only the to-do has a window so far. The list has none, so the toggle opens a popover beside
    // it.
    Windows::toggleListHistory(*anns, home, anchor.get());
    ASSERT_TRUE(runUntil(idle));
    ASSERT_TRUE(Windows::shownPopover() && Windows::shownPopover()->isShown());
    ASSERT_EQ(Windows::openHistoryWindows().size(), 1u);

    // The delete call takes the list's revision, so the list is read from the server just before.
    const JSONValue list = st::items(ann.getIds(QStringLiteral("/lists"), {home}).body, "objects").front();
    ok(ann.del(QStringLiteral("/lists/") + home, st::revisionOf(list)));
    ASSERT_TRUE(syncUntil([&] { return !anns->store().fetch<ListRecord>(home); }));
    drainEvents();
    // The open window belongs to the to-do, which goes with its list.
    EXPECT_TRUE(Windows::openHistoryWindows().empty());
    // The popover may be deleted already or only hidden, and both count as closed.
    EXPECT_FALSE(Windows::shownPopover() && Windows::shownPopover()->isShown());
}

TEST_F(HistoryServer, RestoringOneChangeBringsTheOldTitleBackLocally)
{
    bobRenames(QStringLiteral("Paint the gate"));
    // Ann's store must have the new title first, or the check for the old one at the end would
    // pass without a restore.
    ASSERT_TRUE(syncUntil([&] { return local(fence)->title == QStringLiteral("Paint the gate"); }));
    HistoryPanel& panel = fenceWindow();
    ASSERT_EQ(entries(panel), 2u);
    const HistoryEntry rename = panel.feed()->history()->entries.front();

    panel.feed()->restore(rename.id, false);
    EXPECT_EQ(panel.statusText(), QStringLiteral("Restoring\u2026"));
    // The restore is logged as a change of its own: creation, rename and restore make three
    // entries.
    ASSERT_TRUE(syncUntil([&] { return entries(panel) == 3u && idle(); }));
    EXPECT_EQ(local(fence)->title, QStringLiteral("Paint the fence")) << "through the walk that follows";
    EXPECT_EQ(panel.statusText(), QStringLiteral("Right-click a change to go back to it."));
}

TEST_F(HistoryServer, RestoringTheListBeforeAToDoWasAddedRemovesItHereAndOnTheServer)
{
    const QString brushes = st::newId();
    ok(bob.createTask(brushes, home, QStringLiteral("Buy brushes")));
    serverClock.advance(1s);
    ASSERT_TRUE(syncUntil([&] { return local(brushes).has_value(); }));
    HistoryPanel& panel = shown(HistorySubject::list(home), QStringLiteral("Home"));
    const std::vector<HistoryEntry> log = panel.feed()->history()->entries;
    ASSERT_GE(log.size(), 2u);
    ASSERT_EQ(log.front().entityID, brushes) << "newest first";

    // The answer is queued before the call because a whole-list restore asks for confirmation.
    prompter.answer(QStringLiteral("Restore"));
    // Entry 0 is the adding of the brushes and entry 1 the change before it. Going back to the
    // time of entry 1 therefore drops the brushes and keeps the older fence.
    panel.feed()->restore(log[1].id, true);
    ASSERT_TRUE(syncUntil([&] { return !local(brushes).has_value() && idle(); }));
    EXPECT_TRUE(local(fence).has_value());
    // The server may leave a deleted to-do out or return it with `deleted_at` set. The check
    // accepts both.
    const JSONValue::Array onServer = st::items(ann.getIds(QStringLiteral("/tasks"), {brushes}).body, "objects");
    EXPECT_TRUE(onServer.empty() || st::at(onServer.front(), "deleted_at") != JSONValue())
        << "gone on the server too";
}

} // namespace
} // namespace tf::testing
