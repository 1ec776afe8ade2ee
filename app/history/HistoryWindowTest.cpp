// History windows and the list's popover over a scripted channel: what
// opens, what each fetch and restore shows, how the windows follow the
// store, and the popover's toggles and tear-off.

#include "app/history/HistoryCache.h"
#include "app/history/HistoryPanel.h"
#include "app/history/HistoryWindowController.h"
#include "app/settings/ActivityViewController.h"
#include "app/shell/DeferredWork.h"
#include "core/model/records/EntityType.h"
#include "core/model/values/ShortTimestamp.h"
#include "kit/actions/Popover.h"
#include "platform/async/Blocking.h"
#include "testing/app/AppModelFixture.h"
#include "testing/app/ScriptedChannel.h"

#include <QApplication>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::HistoryCache;
using app::HistoryPanel;
using app::HistoryWindowController;
using Windows = app::HistoryWindowController;

// The subject is the same milk to-do in the shopping list whichever history is asked for. Tests
// therefore count entries and do not check whose they are.
JSONValue entryJSON(const QString& id, const QString& entity, const QString& at, const QString& title)
{
    return JSONValue::object({{"id", id}, {"entity", entity}, {"entity_id", "t-milk"}, {"action", "updated"},
        {"actor", "Bob"}, {"text", QStringLiteral("renamed it to %1").arg(title)}, {"at", at},
        {"task_id", "t-milk"}, {"list_id", "l-shop"}, {"title", title}, {"task_title", title}});
}

class HistoryWindows : public AppModelFixture {
protected:
    // Declared before the model and so destroyed after it, which keeps the channel there for as
    // long as the model may use it.
    ScriptedChannel channel{*connector};
    std::unique_ptr<app::AppModel> model;
    // What a history read answers; none holds it.
    std::optional<JSONValue> logReply = log(2);
    // What a restore answers; none holds it.
    std::optional<JSONValue> restoreReply = ScriptedChannel::refusal(409, JSONValue());
    std::unique_ptr<QWidget> anchor = std::make_unique<QWidget>();

    HistoryWindows()
    {
        // The reply members are read when a request arrives, so a test changes them before the
        // call it wants to affect. An empty one holds the request until releaseOldest() answers
        // it, which lets a test look at the state in between.
        channel.reply = [this](const JSONValue& request) -> std::optional<JSONValue> {
            const QString path = request["path"]->stringValue().value_or(QString());
            if (path == QStringLiteral("/history"))
                return logReply;
            if (path.endsWith(QStringLiteral("/restore")))
                return restoreReply;
            return FakeChannelServer::ok();
        };
        model = primary();
        // Two lists, with both to-dos in the shopping list. No window is open yet, so the model
        // need not be told of this write.
        model->store().write([&](sql::Handle& h) {
            ListRecord shop = makeList(QStringLiteral("l-shop"));
            shop.title = QStringLiteral("Shopping");
            RowCoding::insert(h, shop);
            RowCoding::insert(h, makeMembership(QStringLiteral("m-shop"), account.userID, shop.id));
            RowCoding::insert(h, makeList(QStringLiteral("l-other")));
            TaskRecord milk = makeTask(QStringLiteral("t-milk"), shop.id);
            milk.title = QStringLiteral("Milk");
            RowCoding::insert(h, milk);
            TaskRecord bread = makeTask(QStringLiteral("t-bread"), shop.id);
            bread.title = QStringLiteral("Bread");
            RowCoding::insert(h, bread);
        });
        anchor->resize(40, 20);
        anchor->show();
    }
    ~HistoryWindows() override
    {
        Windows::closeAll();
        // Held requests are refused so that the fetches and restores waiting for them can end
        // before the model shuts down.
        while (channel.held() > 0)
            channel.releaseOldest(ScriptedChannel::refusal(503, JSONValue()));
        drainEvents();
        anchor.reset();
        blockOn(model->shutdown());
    }

    // A log of `count` renames, a minute apart, newest first.
    static JSONValue log(int count)
    {
        JSONValue::Array entries;
        // log(2) gives h-2 at 11:12 and then h-1 at 11:11. The minute is 10 + i, so a count above
        // 49 would leave the hour.
        for (int i = count; i > 0; --i) {
            entries.push_back(entryJSON(QStringLiteral("h-%1").arg(i), QStringLiteral("task"),
                QStringLiteral("2024-03-04T11:%1:00Z").arg(10 + i), QStringLiteral("Milk %1").arg(i)));
        }
        return FakeChannelServer::ok(JSONValue::object({{"history", entries}}));
    }

    // The id may be a to-do's or a list's, since a history request names its subject in one of two
    // parameters.
    int fetches(const QString& id) const
    {
        int count = 0;
        for (const JSONValue& request : channel.requests) {
            const std::optional<QString> path = request["path"]->stringValue();
            const JSONValue params = request["params"].value_or(JSONValue());
            if (path == QStringLiteral("/history") && (params["task_id"] == JSONValue(id) || params["list_id"] == JSONValue(id)))
                ++count;
        }
        return count;
    }
    // The paths come in the order sent. A path names an entry for a single change and the list for
    // a whole-list restore.
    std::vector<QString> restores() const
    {
        std::vector<QString> paths;
        for (const JSONValue& request : channel.requests) {
            const QString path = request["path"]->stringValue().value_or(QString());
            if (path.endsWith(QStringLiteral("/restore")))
                paths.push_back(path);
        }
        return paths;
    }

    // A running fetch counts as pending work, so once this is true its answer has reached the
    // panel.
    static bool idle() { return app::DeferredWork::shared().pending() == 0; }
    static HistoryWindowController* newest()
    {
        const auto open = Windows::openHistoryWindows();
        return open.empty() ? nullptr : open.back();
    }
    void showMilk() { Windows::show(*model, HistorySubject::task(QStringLiteral("t-milk")), QStringLiteral("Milk")); }
    void showShop() { Windows::show(*model, HistorySubject::list(QStringLiteral("l-shop")), QStringLiteral("Shopping")); }
    // Gives the panel of the window opened last, which need not be the one shown last when an
    // older window was reused.
    HistoryPanel* fetchedPanel()
    {
        EXPECT_TRUE(runUntil(idle));
        return newest() ? newest()->panel() : nullptr;
    }
    // The entries the feed's rows show.
    static int eventRows(const HistoryPanel& panel)
    {
        // One row can stand for several entries, so the distinct history ids of its lines are
        // counted and not the rows. Lines without an id count as one together.
        QSet<QString> shown;
        for (const auto& row : panel.feed()->rows()) {
            if (const auto* event = std::get_if<app::ActivityViewController::EventRow>(&row)) {
                for (const ActivityFeed::Line& line : event->event.allLines)
                    shown.insert(line.historyID.value_or(QString()));
            }
        }
        return static_cast<int>(shown.size());
    }
    // The write alone tells the windows nothing. noteStoreChange() does, and draining the events
    // lets them react before the test goes on.
    void edit(const std::function<void(sql::Handle&)>& change)
    {
        model->store().write(change);
        model->noteStoreChange();
        drainEvents();
    }
};

TEST_F(HistoryWindows, ShowHistoryKeepsOneWindowPerSubjectBroughtForwardAndFetchedAgain)
{
    showMilk();
    HistoryPanel* milk = fetchedPanel();
    ASSERT_TRUE(milk);
    EXPECT_EQ(fetches(QStringLiteral("t-milk")), 1);
    EXPECT_EQ(eventRows(*milk), 2);

    // Hiding sends no close event, so the window stays listed and the next call must find it and
    // not open a second one.
    newest()->window()->hide();
    showMilk();
    ASSERT_TRUE(runUntil(idle));
    EXPECT_EQ(Windows::openHistoryWindows().size(), 1u);
    EXPECT_TRUE(newest()->window()->isVisible()) << "brought forward";
    EXPECT_EQ(fetches(QStringLiteral("t-milk")), 2) << "and fetched again";

    Windows::show(*model, HistorySubject::task(QStringLiteral("t-bread")), QStringLiteral("Bread"));
    showShop();
    ASSERT_TRUE(runUntil(idle));
    // Showing the milk window again did not move it: the order is that of opening, not of last
    // use.
    const auto open = Windows::openHistoryWindows();
    ASSERT_EQ(open.size(), 3u);
    QStringList titles;
    for (const HistoryWindowController* controller : open)
        titles << controller->window()->windowTitle();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("History of \u201cMilk\u201d"),
                          QStringLiteral("History of \u201cBread\u201d"), QStringLiteral("History of \u201cShopping\u201d")}))
        << "newest last";
    EXPECT_EQ(fetches(QStringLiteral("l-shop")), 1);

    QWidget* window = open.front()->window();
    EXPECT_EQ(window->size(), QSize(408, 560));
    EXPECT_EQ(window->minimumSize(), QSize(408, 240));
    EXPECT_EQ(window->maximumSize(), QSize(408, QWIDGETSIZE_MAX)) << "only the height can change";

    // Closes the window as its close button would. The controller takes it out of the list when it
    // sees the close event.
    window->close();
    drainEvents();
    EXPECT_EQ(Windows::openHistoryWindows().size(), 2u) << "closing takes it out of the list";
}

TEST_F(HistoryWindows, TitlesFromDataShowAsTyped)
{
    for (const QString& title : {QStringLiteral("Tom & Jerry"), QStringLiteral("<b>bold</b>"), QStringLiteral("Draft [*]")}) {
        SCOPED_TRACE(title.toStdString());
        // Without this the window of the round before would be reused with its old title.
        Windows::closeAll();
        drainEvents();
        Windows::show(*model, HistorySubject::task(QStringLiteral("t-milk")), title);
        ASSERT_TRUE(newest());
        ASSERT_TRUE(newest()->window()->windowHandle());
        // The platform window's title is compared because the widget's own still has the doubled
        // mark: for "Draft [*]" it ends in "[*][*]".
        EXPECT_EQ(newest()->window()->windowHandle()->title(), QStringLiteral("History of \u201c") + title + QStringLiteral("\u201d"));
    }
}

TEST_F(HistoryWindows, TheStatusLineFollowsEachFetchAndAFailureKeepsTheEntriesShown)
{
    const QString hint = QStringLiteral("Right-click a change to go back to it.");
    const QString offline = QStringLiteral("History needs a connection to the server.");
    struct Case {
        const char* name;
        JSONValue reply;
        QString status;
        int rows;
    } cases[] = {
        {"no entry", log(0), QString(), 0},
        {"one entry", log(1), QString(), 1},
        {"two entries", log(2), hint, 2},
        {"five entries", log(5), hint, 5},
        {"a reply without a log", FakeChannelServer::ok(JSONValue::object({{"history", "none"}})), QString(), 0},
        {"401", ScriptedChannel::refusal(401, JSONValue()), offline, 5},
        {"403", ScriptedChannel::refusal(403, JSONValue()), offline, 5},
        {"404", ScriptedChannel::refusal(404, JSONValue()), offline, 5},
        {"500", ScriptedChannel::refusal(500, JSONValue::object({{"error", "boom"}})), offline, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A failure case first loads five entries, so that five rows afterwards show that they
        // were kept and not that some arrived.
        if (c.status == offline) {
            logReply = log(5);
            showMilk();
            ASSERT_TRUE(runUntil(idle));
        }
        // The window stays open through all cases, so each reply must replace what the one before
        // left. The reply without a log follows five entries and must bring the count to 0, since
        // it is an answer and not a failure.
        logReply = c.reply;
        showMilk();
        HistoryPanel* panel = fetchedPanel();
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->statusText(), c.status);
        EXPECT_EQ(eventRows(*panel), c.rows);
        // Holds after refusals as well: `loaded` says that a fetch has ended, not that it
        // succeeded.
        EXPECT_TRUE(panel->feed()->history()->loaded);
    }
}

TEST_F(HistoryWindows, APanelSeededFromTheCacheShowsTheLastEntriesWhileItFetches)
{
    showMilk();
    ASSERT_TRUE(runUntil(idle));
    // The panel goes with its window, so the entries seen later can only come from the cache.
    newest()->window()->close();
    drainEvents();
    ASSERT_TRUE(Windows::openHistoryWindows().empty());

    // The next fetch is held, so the two rows below cannot be its answer.
    logReply.reset();
    showMilk();
    ASSERT_EQ(channel.held(), 1u) << "fetching";
    EXPECT_EQ(eventRows(*newest()->panel()), 2) << "shown at once";
    EXPECT_TRUE(newest()->panel()->feed()->history()->loaded);

    // A subject never fetched says it is loading.
    Windows::show(*model, HistorySubject::task(QStringLiteral("t-bread")), QStringLiteral("Bread"));
    // Nothing is cached for the bread, so its panel starts empty and not loaded while its request
    // is held too.
    EXPECT_FALSE(newest()->panel()->feed()->history()->loaded);
    EXPECT_EQ(eventRows(*newest()->panel()), 0);
}

TEST_F(HistoryWindows, AWindowClosedWhileItsFetchRunsIsLeftAlone)
{
    logReply.reset();
    showMilk();
    ASSERT_EQ(channel.held(), 1u);
    EXPECT_EQ(app::DeferredWork::shared().pending(), 1) << "a scripted run waits for the fetch";
    // The panel is deleted with its window while the request is still held. The fetch has only a
    // weak pointer to it and must run to its end without it.
    newest()->window()->close();
    drainEvents();
    ASSERT_TRUE(Windows::openHistoryWindows().empty());
    // Three entries, to be told from the usual two. The cache takes them although no panel is left
    // to show them.
    channel.releaseOldest(log(3));
    ASSERT_TRUE(runUntil(idle));
    EXPECT_EQ(HistoryCache::shared().find(HistorySubject::task(QStringLiteral("t-milk")))->size(), 3u)
        << "the answer still serves the next window";
}

TEST_F(HistoryWindows, StoreChangesRetitleRefetchOnANewRevisionAndCloseAGoneSubject)
{
    showMilk();
    showShop();
    ASSERT_TRUE(runUntil(idle));
    const int milkBefore = fetches(QStringLiteral("t-milk"));
    const int shopBefore = fetches(QStringLiteral("l-shop"));

    // The bread is in the shopping list, but only its own revision rises. Neither the milk nor the
    // list gets a new one, so neither window may fetch.
    edit([](sql::Handle& h) {
        TaskRecord bread = *Store::fetch<TaskRecord>(QStringLiteral("t-bread"), h);
        bread.title = QStringLiteral("Rye bread");
        bread.revision += 1;
        RowCoding::update(h, bread);
    });
    ASSERT_TRUE(runUntil(idle));
    EXPECT_EQ(fetches(QStringLiteral("t-milk")), milkBefore) << "an unrelated change fetches nothing";
    EXPECT_EQ(fetches(QStringLiteral("l-shop")), shopBefore);

    edit([](sql::Handle& h) {
        TaskRecord milk = *Store::fetch<TaskRecord>(QStringLiteral("t-milk"), h);
        milk.title = QStringLiteral("Oat milk");
        milk.revision += 1;
        RowCoding::update(h, milk);
    });
    ASSERT_TRUE(runUntil(idle));
    // The milk window was opened first, so it is at the front.
    HistoryWindowController* milk = Windows::openHistoryWindows().front();
    EXPECT_EQ(milk->window()->windowTitle(), QStringLiteral("History of \u201cOat milk\u201d"));
    EXPECT_EQ(fetches(QStringLiteral("t-milk")), milkBefore + 1);
    // The test to-do starts at revision 5 and the edit adds one. The panel now holds the revision
    // of its latest fetch.
    EXPECT_EQ(milk->panel()->loadedRevision(), 6);

    // Both windows close on one change: the list's own, and the milk's because the to-do is
    // deleted with its list.
    edit([](sql::Handle& h) { Store::deleteListLocally(QStringLiteral("l-shop"), h); });
    drainEvents();
    EXPECT_TRUE(Windows::openHistoryWindows().empty()) << "the list and its to-dos are gone";
}

TEST_F(HistoryWindows, RestoreFailuresSayWhichAndACancelledListRestoreSendsNothing)
{
    showShop();
    HistoryPanel* panel = fetchedPanel();
    ASSERT_TRUE(panel);
    const HistoryEntry newestEntry = panel->feed()->history()->entries.front();

    // The restore is held so that the status can be read while it runs. With a reply at hand it
    // might be replaced too soon.
    restoreReply.reset();
    panel->feed()->restore(newestEntry.id, false);
    EXPECT_EQ(panel->statusText(), QStringLiteral("Restoring\u2026"));
    channel.releaseOldest(ScriptedChannel::refusal(409, JSONValue()));
    ASSERT_TRUE(runUntil(idle));
    EXPECT_EQ(panel->statusText(), QStringLiteral("Couldn't restore that (it may have changed meanwhile)."));
    // The newest of the two entries is h-2, and restoring a single change names that entry in the
    // path.
    EXPECT_EQ(restores(), (std::vector<QString>{QStringLiteral("/history/h-2/restore")}));

    // The answer must be queued before the call, as the question comes up during it.
    prompter.answer(QStringLiteral("Cancel"));
    panel->feed()->restore(newestEntry.id, true);
    ASSERT_EQ(prompter.asked().size(), 1u);
    const kit::Prompt& asked = prompter.asked().back();
    EXPECT_EQ(asked.message, QStringLiteral("Restore the list to ") + shortTimestamp(newestEntry.at) + QLatin1Char('?'));
    EXPECT_EQ(asked.informative, QStringLiteral("To-dos added since then are deleted, deleted ones come back, and "
                                                "changes are undone. You can undo this from History too."));
    EXPECT_EQ(asked.buttons.front(), QStringLiteral("Restore"));
    drainEvents();
    // Still the one request from the single restore above.
    EXPECT_EQ(restores().size(), 1u) << "Cancel sends nothing";
    EXPECT_EQ(panel->statusText(), QStringLiteral("Couldn't restore that (it may have changed meanwhile)."))
        << "and changes no status";

    // The reply is still unset, so this restore is held like the first, and its refusal must give
    // the text for a whole list.
    prompter.answer(QStringLiteral("Restore"));
    panel->feed()->restore(newestEntry.id, true);
    EXPECT_EQ(panel->statusText(), QStringLiteral("Restoring\u2026"));
    channel.releaseOldest(ScriptedChannel::refusal(500, JSONValue()));
    ASSERT_TRUE(runUntil(idle));
    EXPECT_EQ(panel->statusText(), QStringLiteral("Some things couldn't be restored; try again."));
    ASSERT_EQ(restores().size(), 2u);
    EXPECT_EQ(restores().back(), QStringLiteral("/lists/l-shop/restore"));
    // The list's restore sends the entry's time and not its id. That it is the last request also
    // shows that no fetch followed the refusal.
    const JSONValue sent = channel.requests.back()["params"].value_or(JSONValue());
    EXPECT_EQ(sent["at"], JSONValue(newestEntry.at));
}

TEST_F(HistoryWindows, APanelClosedDuringItsRestoreIsLeftAlone)
{
    showMilk();
    HistoryPanel* panel = fetchedPanel();
    ASSERT_TRUE(panel);
    restoreReply.reset();
    // A running restore holds its panel weakly, as a fetch does. The refusal arrives after the
    // panel is deleted, and the run must still end with nothing pending.
    panel->feed()->restore(panel->feed()->history()->entries.front().id, false);
    ASSERT_EQ(channel.held(), 1u);
    newest()->window()->close();
    drainEvents();
    channel.releaseOldest(ScriptedChannel::refusal(409, JSONValue()));
    EXPECT_TRUE(runUntil(idle));
}

// The list menu's history item, by what is open when it is chosen.
TEST_F(HistoryWindows, TheListHistoryTogglesByWhatIsOpen)
{
    const QString shop = QStringLiteral("l-shop");
    enum class Open { nothing, windowKey, windowNotKey, otherPopover };
    struct Case {
        const char* name;
        Open open;
        bool windowVisible;
        bool popoverShown;
    } cases[] = {
        {"nothing open: the popover shows", Open::nothing, false, true},
        {"the list's window is key: it closes", Open::windowKey, false, false},
        {"the list's window is not key: it comes forward", Open::windowNotKey, true, false},
        {"another list's popover: it closes", Open::otherPopover, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no window and no popover, so the cases do not depend on their
        // order.
        Windows::closeAll();
        drainEvents();
        if (c.open == Open::windowKey || c.open == Open::windowNotKey) {
            showShop();
            // The window has to be on screen before it can be made the active one, which is what
            // separates the two window cases.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(newest()->window()));
            if (c.open == Open::windowKey) {
                QApplication::setActiveWindow(newest()->window());
            } else {
                // Activating the anchor leaves the list's window visible but not active. The
                // toggle must then raise it and stop before it gets to the popover.
                QApplication::setActiveWindow(anchor.get());
            }
        } else if (c.open == Open::otherPopover) {
            // Any shown popover closes at the next choice, whichever list it belongs to, and the
            // shopping list's does not open in its place.
            Windows::toggleListHistory(*model, QStringLiteral("l-other"), anchor.get());
            ASSERT_TRUE(Windows::shownPopover() && Windows::shownPopover()->isShown());
        }
        Windows::toggleListHistory(*model, shop, anchor.get());
        drainEvents();
        const auto open = Windows::openHistoryWindows();
        // False covers both no window and a hidden one.
        EXPECT_EQ(!open.empty() && open.front()->window()->isVisible(), c.windowVisible);
        if (c.open == Open::windowNotKey) {
            // The window system may activate a window with a delay, so the test waits for it.
            EXPECT_TRUE(QTest::qWaitForWindowActive(open.front()->window()));
        }
        kit::Popover* popover = Windows::shownPopover();
        EXPECT_EQ(popover && popover->isShown(), c.popoverShown);
    }
}

TEST_F(HistoryWindows, TearingOffMakesAWindowOfThePopoversSizeWithItsEntries)
{
    Windows::toggleListHistory(*model, QStringLiteral("l-shop"), anchor.get());
    ASSERT_TRUE(runUntil(idle));
    kit::Popover* popover = Windows::shownPopover();
    ASSERT_TRUE(popover && popover->isShown());
    auto* inside = qobject_cast<HistoryPanel*>(popover->content());
    ASSERT_TRUE(inside);
    EXPECT_TRUE(inside->feed()->paintsGround());
    EXPECT_EQ(eventRows(*inside), 2);
    // Taken before the tear-off, because the popover and its content are gone afterwards.
    const QSize size = popover->content()->size();

    // Calls the window factory, which makes a window with a new panel. The old panel is not moved
    // over.
    ASSERT_TRUE(popover->detach());
    drainEvents();
    EXPECT_FALSE(Windows::shownPopover()) << "the popover went, held weakly";
    ASSERT_EQ(Windows::openHistoryWindows().size(), 1u);
    HistoryWindowController* torn = newest();
    EXPECT_TRUE(torn->window()->isVisible());
    // The height follows the popover but not below the minimum: 180 would give 240.
    EXPECT_EQ(torn->window()->size(), QSize(408, std::max(size.height(), 240)));
    EXPECT_EQ(torn->window()->windowTitle(), QStringLiteral("History of \u201cShopping\u201d"));
    EXPECT_FALSE(torn->panel()->feed()->paintsGround());
    // Checked before waiting for the new panel's own fetch, so these rows come from the cache that
    // the popover's fetch filled.
    EXPECT_EQ(eventRows(*torn->panel()), 2) << "the entries at once";
    ASSERT_TRUE(runUntil(idle));

    // The torn-off window has to go first. The list's visible window would otherwise take the next
    // toggle and no popover would open.
    Windows::closeAll();
    Windows::toggleListHistory(*model, QStringLiteral("l-shop"), anchor.get());
    ASSERT_TRUE(runUntil(idle));
    edit([](sql::Handle& h) { Store::deleteListLocally(QStringLiteral("l-shop"), h); });
    EXPECT_FALSE(Windows::shownPopover()) << "a store change without the list closes its popover";
}

TEST_F(HistoryWindows, AGoneListTearsOffNothing)
{
    Windows::toggleListHistory(*model, QStringLiteral("l-shop"), anchor.get());
    ASSERT_TRUE(runUntil(idle));
    kit::Popover* popover = Windows::shownPopover();
    ASSERT_TRUE(popover);
    // Gone without a store change told yet.
    model->store().write([](sql::Handle& h) { Store::deleteListLocally(QStringLiteral("l-shop"), h); });
    // The popover has not heard of the deletion and is still open. The factory reads the store
    // itself, finds no list and returns no window, so the tear-off is refused.
    EXPECT_FALSE(popover->detach());
    EXPECT_TRUE(Windows::openHistoryWindows().empty());
    EXPECT_TRUE(popover->isShown()) << "it stays a popover";
}

TEST_F(HistoryWindows, SignOutClosesEveryWindowAndForgetsTheEntries)
{
    showMilk();
    showShop();
    // The other list is used because the shopping list has a window by now, which the toggle would
    // act on instead of opening a popover.
    Windows::toggleListHistory(*model, QStringLiteral("l-other"), anchor.get());
    ASSERT_TRUE(runUntil(idle));
    // Weak pointers, since the windows may be deleted before they are checked.
    std::vector<QPointer<QWidget>> windows;
    for (HistoryWindowController* open : Windows::openHistoryWindows())
        windows.emplace_back(open->window());
    // Makes sure that there is something to forget, or the last check would prove nothing.
    ASSERT_FALSE(HistoryCache::shared().empty());

    Windows::closeAll();
    drainEvents();
    // Runs the deletions that deleteLater() put off, so that the checks see the final state.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Windows::openHistoryWindows().empty());
    for (const QPointer<QWidget>& window : windows)
        EXPECT_TRUE(!window || !window->isVisible());
    EXPECT_FALSE(Windows::shownPopover() && Windows::shownPopover()->isShown());
    EXPECT_TRUE(HistoryCache::shared().empty()) << "a later account never sees these entries";
}

} // namespace
} // namespace tf::testing
