/*
 * Runs whole main windows against a test store and checks what the user would meet: frames, panes,
 * selection, toolbar, toasts, theme and pointer handling. A test sets the fixture's switches,
 * builds a window with makeWindow, acts through the model, the window's own calls, a router or
 * sent events, and reads the result from the window's accessors. Screens, kept settings and the
 * automation mode must be set before makeWindow, while the active and reduced-motion switches also
 * work on a window already built. The window holds its model by reference, so a test declares the
 * model first and the window dies before it. Toast and split animations move on by clock.advance,
 * and drainEvents lets queued work run before a check.
 */
#include "app/window/MainWindowController.h"

#include "app/detail/card/TaskDetailViewController.h"
#include "app/shell/ThemeColor.h"
#include "app/sidebar/SidebarViewController.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/views/controls/FocusField.h"
#include "app/window/MouseNavigationMonitor.h"
#include "app/window/SyncStatusIcon.h"
#include "app/window/ThemedSplitView.h"
#include "kit/actions/ActionRouter.h"
#include "kit/actions/SplitController.h"
#include "testing/app/MainWindowFixture.h"
#include "testing/store/TableRows.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QToolBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace tf::testing {
namespace {

using namespace std::chrono_literals;
using app::MainWindowController;
using app::Selection;

class MainWindowTest : public MainWindowFixture {};

TEST_F(MainWindowTest, TheFirstFrameFollowsTheScreensTheSavedFrameAndTheAutomationMode)
{
    struct Case {
        const char* name;
        std::vector<QRect> screens;
        std::optional<QRect> saved;
        bool automation;
        // The expected geometry in desktop coordinates. A fresh frame is 90 % of the available
        // area, capped at 1400 × 880 and centred in that area: for the area (0, 25, 1280, 775)
        // that gives 1152 × 697, at x = (1280 − 1152) / 2 = 64 and y = 25 + (775 − 697) / 2 = 64.
        QRect frame;
    };
    // A saved frame keeps its place while part of it lies on a screen, even if it runs past the
    // edge, as 1500 + 900 = 2400 does on a screen 1920 wide. Only when no screen holds any of it
    // is it centred on the one left: (1920 − 900) / 2 = 510 and (1080 − 600) / 2 = 240. A side
    // longer than the screen shrinks to it and starts at its edge, while the other side stays: 900
    // × 1000 at (200, 100) on 1280 × 720 becomes 900 × 720 at (200, 0).
    const std::vector<Case> cases{
        // 90 % of 1920 × 1080 is more than the largest first size.
        {"fresh on a large screen", {QRect(0, 0, 1920, 1080)}, std::nullopt, false, QRect(260, 100, 1400, 880)},
        // A panel on top takes 25 pixels of the screen.
        {"fresh on a small screen", {QRect(0, 25, 1280, 775)}, std::nullopt, false, QRect(64, 64, 1152, 697)},
        {"fresh on the second screen's primary", {QRect(1920, 0, 1000, 700), QRect(0, 0, 1920, 1080)}, std::nullopt,
            false, QRect(1970, 35, 900, 630)},
        {"fresh without a screen", {}, std::nullopt, false, QRect(0, 0, 1296, 810)},
        {"a saved frame", {QRect(0, 0, 1920, 1080)}, QRect(100, 120, 900, 600), false, QRect(100, 120, 900, 600)},
        {"a saved frame partly off the screen", {QRect(0, 0, 1920, 1080)}, QRect(1500, 900, 900, 600), false,
            QRect(1500, 900, 900, 600)},
        // Its monitor is gone: back onto the one that is left.
        {"a saved frame off every screen", {QRect(0, 0, 1920, 1080)}, QRect(2500, 200, 900, 600), false,
            QRect(510, 240, 900, 600)},
        {"a saved frame larger than the screen left", {QRect(0, 0, 1280, 800)}, QRect(-3000, 0, 1600, 1000), false,
            QRect(0, 0, 1280, 800)},
        {"a saved frame below the smallest size", {QRect(0, 0, 1920, 1080)}, QRect(10, 10, 300, 200), false,
            QRect(10, 10, 720, 420)},
        // Saved at a smaller scale: on its screen, but larger than it.
        {"a saved frame larger than its screen", {QRect(0, 27, 1280, 773)}, QRect(100, 60, 1400, 880), false,
            QRect(0, 27, 1280, 773)},
        {"a saved frame higher than its screen", {QRect(0, 0, 1280, 720)}, QRect(200, 100, 900, 1000), false,
            QRect(200, 0, 900, 720)},
        {"a saved frame larger than the second screen", {QRect(0, 0, 1920, 1080), QRect(1920, 0, 960, 540)},
            QRect(2000, 50, 1200, 700), false, QRect(1920, 0, 960, 540)},
        {"automation", {QRect(0, 0, 1920, 1080)}, QRect(100, 120, 900, 600), true, QRect(370, 160, 1180, 760)},
    };
    auto model = primary();
    for (const Case& c : cases) {
        // The settings outlive each case, so the key goes first; otherwise a case without a saved
        // frame could start from one that an earlier case left behind.
        defaults.remove(MainWindowController::frameKey);
        if (c.saved) {
            defaults.setValue(MainWindowController::frameKey, *c.saved);
        }
        screens = c.screens;
        automation = c.automation;
        auto window = makeWindow(*model);
        EXPECT_EQ(window->window()->geometry(), c.frame) << c.name;
        // The flag depends on kept pane sizes, not on the frame, so it stays true even where a
        // saved frame was restored. It is read before any showing, because the first showing
        // clears it.
        EXPECT_EQ(window->needsDefaultSidebarWidth(), true) << c.name;
    }
}

TEST_F(MainWindowTest, TheSidebarStartsAtItsWidthThenDragsWithinItsRangeAndTheListTakesResizes)
{
    auto model = primary();
    auto window = makeWindow(*model);
    auto& split = window->split();
    // Fixed before the first show, whatever is asked.
    split.setThicknessNow(MainWindowController::sidebarPane, 300);
    // Until the first showing the upper limit equals the starting width, so the request for 300
    // above cannot take hold. The showing then raises the limit to 320.
    EXPECT_EQ(split.maximumThickness(MainWindowController::sidebarPane), 248);

    window->showWindow();
    EXPECT_FALSE(window->needsDefaultSidebarWidth());
    EXPECT_EQ(split.thickness(MainWindowController::sidebarPane), 248);
    EXPECT_TRUE(split.isCollapsed(MainWindowController::detailPane));

    struct Case {
        int dragged;
        int width;
    };
    // Within the range 248 to 320 a drag is taken as it is; 400 stops at the upper end and 100 at
    // the lower one, so a drag does not collapse the sidebar.
    for (const Case& c : std::vector<Case>{{290, 290}, {400, 320}, {100, 248}}) {
        split.setThicknessNow(MainWindowController::sidebarPane, c.dragged);
        EXPECT_EQ(split.thickness(MainWindowController::sidebarPane), c.width) << c.dragged;
    }

    split.setThicknessNow(MainWindowController::sidebarPane, 280);
    // The list's width is read after the drag to 280, because the drag itself changes it. The 150
    // pixels added next must then all go to the list, with the sidebar still at 280.
    const int list = split.thickness(MainWindowController::listPane);
    window->window()->resize(window->window()->width() + 150, window->window()->height());
    EXPECT_EQ(split.thickness(MainWindowController::sidebarPane), 280);
    EXPECT_EQ(split.thickness(MainWindowController::listPane), list + 150);

    // A second showing changes nothing of the panes.
    window->showWindow();
    EXPECT_EQ(split.thickness(MainWindowController::sidebarPane), 280);
}

TEST_F(MainWindowTest, KeptPaneSizesAndFrameComeBackAndTheAutomationModeKeepsNothing)
{
    auto model = primary();
    {
        // The window lives in a scope of its own, so the settings are read after it is gone and
        // the next window is the only one using them.
        auto window = makeWindow(*model);
        window->showWindow();
        window->split().setThicknessNow(MainWindowController::sidebarPane, 300);
        window->window()->setGeometry(QRect(40, 50, 1000, 700));
    }
    ASSERT_TRUE(defaults.contains(MainWindowController::splitKey));
    EXPECT_EQ(defaults.value(MainWindowController::frameKey).toRect(), QRect(40, 50, 1000, 700));

    auto again = makeWindow(*model);
    EXPECT_FALSE(again->needsDefaultSidebarWidth());
    EXPECT_EQ(again->window()->geometry(), QRect(40, 50, 1000, 700));
    again->showWindow();
    EXPECT_EQ(again->split().thickness(MainWindowController::sidebarPane), 300);
    // Kept pane sizes do not bring the detail pane back: it follows the selected to-dos, and none
    // is selected here.
    EXPECT_TRUE(again->split().isCollapsed(MainWindowController::detailPane));
    // The window has to be gone before the unusable state is written, or anything it still stored
    // on its way out could replace that state. The same holds for the reset before the settings
    // are cleared further down.
    again.reset();

    // A state that is not a split's: as on a fresh start.
    defaults.setValue(MainWindowController::splitKey, QByteArray("garbage"));
    auto fresh = makeWindow(*model);
    EXPECT_TRUE(fresh->needsDefaultSidebarWidth());
    fresh->showWindow();
    EXPECT_EQ(fresh->split().thickness(MainWindowController::sidebarPane), 248);
    fresh.reset();

    defaults.clear();
    automation = true;
    auto snapshot = makeWindow(*model);
    snapshot->showWindow();
    // The same two changes that were kept above, a dragged sidebar and a moved window, so that the
    // missing keys come from the automation mode and not from a lack of anything to store.
    snapshot->split().setThicknessNow(MainWindowController::sidebarPane, 300);
    snapshot->window()->move(10, 10);
    // A save that waits for the event loop gets its chance here; without this the keys could be
    // missing merely because it had not run yet.
    drainEvents();
    EXPECT_FALSE(defaults.contains(MainWindowController::splitKey));
    EXPECT_FALSE(defaults.contains(MainWindowController::frameKey));
}

TEST_F(MainWindowTest, TheFirstSelectionComesFromTheLastOneTheInboxOrTheNewAccountRepair)
{
    struct Case {
        const char* name;
        std::optional<QString> last;
        bool automation;
        // What the window shows: "inbox", "other", "today" or none.
        std::optional<QString> shown;
    };
    // A kept selection is a kind, a colon and a value. Whatever names no existing list or known
    // smart list falls back to the inbox, and so does a search. The automation case keeps a valid
    // smart list on purpose: showing the inbox proves that the entry was not used.
    const std::vector<Case> cases{
        {"nothing kept", std::nullopt, false, QStringLiteral("inbox")},
        {"a kept list", QStringLiteral("list:other"), false, QStringLiteral("other")},
        {"a deleted list", QStringLiteral("list:gone"), false, QStringLiteral("inbox")},
        {"a kept smart list", QStringLiteral("smart:today"), false, QStringLiteral("today")},
        {"an unknown smart list", QStringLiteral("smart:someday"), false, QStringLiteral("inbox")},
        {"garbage", QStringLiteral("\u00fe:\u00fe"), false, QStringLiteral("inbox")},
        {"a search is never kept", QStringLiteral("search:milk"), false, QStringLiteral("inbox")},
        {"automation reads nothing", QStringLiteral("smart:today"), true, QStringLiteral("inbox")},
    };
    auto model = primary();
    const QString inbox = addInbox(*model);
    const QString other = addList(*model, QStringLiteral("Other"));
    // Turns a selection into the short names of the table. Any other selection comes back as its
    // own text, so a failed case prints what was chosen instead.
    const auto shown = [&](const app::AppModel& m) -> std::optional<QString> {
        if (!m.selection()) {
            return std::nullopt;
        }
        if (m.selection()->listID() == inbox) {
            return QStringLiteral("inbox");
        }
        if (m.selection()->listID() == other) {
            return QStringLiteral("other");
        }
        if (m.selection()->smartList() == SmartList::Today) {
            return QStringLiteral("today");
        }
        return m.selection()->text();
    };
    for (const Case& c : cases) {
        // Each case gets a model of its own over the same store, so no selection is carried over
        // from the case before.
        app::AppModel windowModel(*model, sources());
        // The list's ID is known only at run time, so "other" in the table stands in for it:
        // "list:other" becomes "list:" and the real ID, while "list:gone" contains no "other" and
        // stays an ID that no list has.
        defaults.setValue(QStringLiteral("lastSelection"),
            c.last ? QString(*c.last).replace(QStringLiteral("other"), other) : QString());
        if (!c.last) {
            // No kept selection means that the key is absent, which differs from the empty string
            // just stored.
            defaults.remove(QStringLiteral("lastSelection"));
        }
        automation = c.automation;
        // Starts counting before the window is built, since the first selection is made while it
        // is being built. One signal is expected even on the fallback paths, so a rejected entry
        // must not be selected for a moment first.
        ModelSignals told(windowModel);
        auto window = makeWindow(windowModel);
        EXPECT_EQ(shown(windowModel), c.shown) << c.name;
        EXPECT_EQ(told.selections, 1) << c.name;
        EXPECT_EQ(window->subtitle(), windowModel.selectionTitle()) << c.name;
        EXPECT_TRUE(window->window()->windowTitle().startsWith(window->subtitle())) << c.name;
    }
}

TEST_F(MainWindowTest, ANewAccountTakesTheRepairAloneAndAFailedListReadLeavesNoSelection)
{
    auto model = primary();
    const QString other = addList(*model, QStringLiteral("Other"));
    // The kept list really exists, so a window that read this entry would select it; only then
    // does the empty selection below prove something.
    defaults.setValue(QStringLiteral("lastSelection"), QStringLiteral("list:") + other);
    {
        app::AppModel windowModel(*model, sources());
        // The mark has to be set before the window is built, because the first selection is chosen
        // then.
        windowModel.setStartsNewAccount(true);
        auto window = makeWindow(windowModel);
        // No inbox to repair to, and the kept list is not read.
        EXPECT_FALSE(windowModel.selection().has_value());
    }
    {
        app::AppModel windowModel(*model, sources());
        // A selection that the model already holds stays as it is; the window does not replace it
        // with a kept one or with the inbox.
        windowModel.setSelection(Selection::smart(SmartList::Starred));
        auto window = makeWindow(windowModel);
        EXPECT_EQ(windowModel.selection(), Selection::smart(SmartList::Starred));
    }
    defaults.remove(QStringLiteral("lastSelection"));
    // Comes last because all models here share this store. Without the table the read of the lists
    // fails, and the window must still be built, with no selection and a title that names none.
    model->store().write([](sql::Handle& h) { h.execute(QStringLiteral("DROP TABLE lists")); });
    app::AppModel broken(*model, sources());
    auto window = makeWindow(broken);
    EXPECT_FALSE(broken.selection().has_value());
    EXPECT_EQ(window->window()->windowTitle(), QStringLiteral("Tallyforge"));
}

TEST_F(MainWindowTest, AWindowOpenedBeforeTheFirstSyncShowsTheInboxWhicheverListArrivesFirst)
{
    struct Case {
        const char* name;
        bool newAccount;
        bool inboxFirst;
    } cases[] = {
        {"the inbox first", false, true},
        {"another list first", false, false},
        {"a new account, the inbox first", true, true},
        {"a new account, another list first", true, false},
    };
    auto model = primary();
    for (const Case& c : cases) {
        // Every case ends with an inbox in the store and its ID among the settings. Both must go,
        // or the next window would find a selection as soon as it is built.
        clearTables(model->store(), {QStringLiteral("lists"), QStringLiteral("list_memberships")});
        defaults.remove(QStringLiteral("lastSelection"));
        app::AppModel windowModel(*model, sources());
        windowModel.setStartsNewAccount(c.newAccount);
        auto window = makeWindow(windowModel);
        EXPECT_FALSE(windowModel.selection().has_value()) << c.name;
        // Stands for a list that a sync brings in: the row is written through the first model, so
        // the window's model has to be told of the change, and the drain lets its followers react
        // before the next check.
        const auto arrives = [&](const std::function<QString()>& write) {
            const QString id = write();
            windowModel.noteStoreChange();
            drainEvents();
            return id;
        };
        const auto inbox = [&] { return addInbox(*model); };
        const auto garden = [&] { return addList(*model, QStringLiteral("Garden")); };
        QString inboxID;
        if (c.inboxFirst) {
            inboxID = arrives(inbox);
            arrives(garden);
        } else {
            arrives(garden);
            // Another list alone is not taken as a stopgap; the window goes on waiting for the
            // inbox.
            EXPECT_FALSE(windowModel.selection().has_value()) << c.name << ": no inbox yet";
            inboxID = arrives(inbox);
        }
        // Holds for both orders. With the inbox first, the later arrival of the second list must
        // not move the selection; with it last, the wait ends there. The choice is also stored,
        // for new accounts too, so the next start finds it.
        EXPECT_EQ(windowModel.selection(), Selection::list(inboxID)) << c.name;
        EXPECT_EQ(defaults.value(QStringLiteral("lastSelection")).toString(), QStringLiteral("list:") + inboxID) << c.name;
        EXPECT_EQ(window->subtitle(), QStringLiteral("Inbox")) << c.name;
    }
}

TEST_F(MainWindowTest, TheDetailOpensForExactlyOneToDoAnimatedOnlyInTheActiveWindow)
{
    auto model = primary();
    const QString list = addList(*model, QStringLiteral("Groceries"));
    const QString milk = putTask(*model, list, QStringLiteral("Milk"));
    const QString eggs = putTask(*model, list, QStringLiteral("Eggs"));
    model->setSelection(Selection::list(list));
    auto window = makeWindow(*model);
    window->showWindow();
    auto& split = window->split();

    model->setSelectedTaskIDs({milk});
    // True from the start of the opening, while the pane still grows. The clock stands still until
    // it is advanced, so the running animation can be checked here: at 100 ms the width lies
    // between 0 and 320, at 200 ms it is exactly 320.
    EXPECT_TRUE(window->detailShown());
    EXPECT_TRUE(split.isAnimating());
    clock.advance(100ms);
    EXPECT_GT(split.thickness(MainWindowController::detailPane), 0);
    EXPECT_LT(split.thickness(MainWindowController::detailPane), 320);
    clock.advance(100ms);
    EXPECT_FALSE(split.isAnimating());
    EXPECT_EQ(split.thickness(MainWindowController::detailPane), 320);

    // A second selected to-do closes the pane. detailShown turns false at once, but the pane
    // counts as collapsed only after the animation has run out.
    model->setSelectedTaskIDs({milk, eggs});
    EXPECT_FALSE(window->detailShown());
    clock.advance(200ms);
    EXPECT_TRUE(split.isCollapsed(MainWindowController::detailPane));

    // In the background, and with motion reduced, at once.
    struct Case {
        bool active;
        bool reduced;
    };
    // Each row has one reason to skip the animation: first the inactive window alone, then reduced
    // motion in an active one. Both switches change after the window was built, so it has to ask
    // for them at each opening. No clock step follows, so the full width must be there at once.
    for (const Case& c : std::vector<Case>{{false, false}, {true, true}}) {
        windowActive = c.active;
        reduced = c.reduced;
        model->setSelectedTaskIDs({eggs});
        EXPECT_FALSE(split.isAnimating());
        EXPECT_EQ(split.thickness(MainWindowController::detailPane), 320);
        // Clearing the selection closes the pane at once as well, and leaves it closed for the
        // next row.
        model->setSelectedTaskIDs({});
        EXPECT_TRUE(split.isCollapsed(MainWindowController::detailPane));
    }
}

TEST_F(MainWindowTest, BackAndForwardFollowTheSidebarAndTheHistory)
{
    auto model = primary();
    const QString inbox = addInbox(*model);
    const QString other = addList(*model, QStringLiteral("Other"));
    windowActive = false;
    auto window = makeWindow(*model);
    window->showWindow();
    const QStringList shown{QStringLiteral("sidebarToggle"), QStringLiteral("activity"), QStringLiteral("navigation"),
        QStringLiteral("sidebarTrackingSeparator")};
    const QStringList hidden{QStringLiteral("sidebarToggle"), QStringLiteral("activity"),
        QStringLiteral("sidebarTrackingSeparator"), QStringLiteral("navigation")};
    EXPECT_EQ(window->toolbarItemIdentifiers(), shown);
    EXPECT_FALSE(window->toolbar()->isMovable());
    QWidget* separator = nullptr;
    for (QAction* action : window->toolbar()->actions()) {
        if (action->objectName() == QStringLiteral("sidebarTrackingSeparator")) {
            separator = window->toolbar()->widgetForAction(action);
        }
    }
    ASSERT_NE(separator, nullptr);
    // The right edge in window coordinates. The separator sits in the toolbar and the sidebar in
    // the split, so their own coordinates could not be compared.
    const auto edgeOf = [&](QWidget* widget) { return widget->mapTo(window->window(), QPoint(widget->width(), 0)).x(); };
    EXPECT_EQ(edgeOf(separator), edgeOf(window->sidebar()));
    window->split().setThicknessNow(MainWindowController::sidebarPane, 300);
    EXPECT_EQ(edgeOf(separator), edgeOf(window->sidebar()));

    window->toggleSidebar();
    EXPECT_TRUE(window->split().isCollapsed(MainWindowController::sidebarPane));
    EXPECT_EQ(window->toolbarItemIdentifiers(), hidden);
    // Asking again for the place it already has must leave the order alone: the call sets a state
    // and does not swap the two items.
    window->placeNavigation(false);
    EXPECT_EQ(window->toolbarItemIdentifiers(), hidden);
    window->toggleSidebar();
    EXPECT_EQ(window->toolbarItemIdentifiers(), shown);
    // Back at the width it had, with the separator at its edge again.
    EXPECT_EQ(window->split().thickness(MainWindowController::sidebarPane), 300);
    EXPECT_EQ(edgeOf(separator), edgeOf(window->sidebar()));

    QToolButton* back = window->backButton();
    QToolButton* forward = window->forwardButton();
    for (QToolButton* button : {back, forward}) {
        EXPECT_EQ(button->objectName(), QStringLiteral("tf.history"));
    }
    EXPECT_EQ(back->toolTip(), QStringLiteral("Back"));
    EXPECT_EQ(forward->accessibleName(), QStringLiteral("Forward"));
    EXPECT_EQ(model->selection(), Selection::list(inbox));
    EXPECT_FALSE(back->isEnabled());
    EXPECT_FALSE(forward->isEnabled());

    // Choosing another list leaves the inbox behind as the step to go back to. Going back turns
    // the two buttons round: nothing is left behind, and the other list lies ahead.
    model->setSelection(Selection::list(other));
    EXPECT_TRUE(back->isEnabled());
    EXPECT_FALSE(forward->isEnabled());
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(model->selection(), Selection::list(inbox));
    EXPECT_FALSE(back->isEnabled());
    EXPECT_TRUE(forward->isEnabled());

    // The same answers through the window's responder chain.
    kit::ActionRouter router;
    router.attach(window->window(), window.get());
    QAction* backItem = router.makeAction(QStringLiteral("Back"), QStringLiteral("goBack:"), &router);
    QAction* forwardItem = router.makeAction(QStringLiteral("Forward"), QStringLiteral("goForward:"), &router);
    // The model is on the inbox with the other list ahead, so Back is refused and Forward allowed,
    // just as the buttons show it.
    EXPECT_FALSE(router.validate(backItem, window->window()));
    EXPECT_TRUE(router.validate(forwardItem, window->window()));
    EXPECT_TRUE(router.send(QStringLiteral("goForward:"), nullptr, window->window()));
    EXPECT_EQ(model->selection(), Selection::list(other));
}

TEST_F(MainWindowTest, NewToDoAndNewPageReachTheListFromAnyPane)
{
    auto model = primary();
    addInbox(*model);
    const QString errands = addList(*model, QStringLiteral("Errands"));
    auto window = makeWindow(*model);
    window->showWindow();
    model->setSelection(Selection::list(errands));
    drainEvents();
    kit::ActionRouter router;
    router.attach(window->window(), window.get());
    QAction* newPage = router.makeAction(QStringLiteral("New Page"), QStringLiteral("newPage:"), &router);
    // Focus starts in a pane that is not the list, so the command has to travel along the window's
    // responder chain to get there. The detail pane is tried although no to-do is selected.
    for (QWidget* pane : {static_cast<QWidget*>(window->sidebar()), static_cast<QWidget*>(window->detail())}) {
        SCOPED_TRACE(pane->objectName().toStdString());
        // Qt gives the keyboard focus only to a widget of the active window, so activation comes
        // first. The second pass needs the focus set again, since the first one ended in the
        // list's add field.
        window->window()->activateWindow();
        pane->setFocus();
        drainEvents();
        QWidget* focus = QApplication::focusWidget();
        // Stops the test if the focus is elsewhere, for instance still in the list, where the
        // command would arrive without crossing any pane.
        ASSERT_TRUE(focus == pane || pane->isAncestorOf(focus)) << "the keys are in that pane";
        EXPECT_TRUE(router.send(QStringLiteral("newTask:"), nullptr, window->window()));
        drainEvents();
        EXPECT_TRUE(window->tasks()->addField()->hasFocus());
        EXPECT_TRUE(router.validate(newPage, window->window()));
    }
    model->setSelection(Selection::smart(SmartList::Today));
    drainEvents();
    EXPECT_FALSE(router.validate(newPage, window->window())) << "no page outside a list";
}

// Counts the mouse releases that reach the widget. A release taken by the navigation monitor on
// the way never gets to the handler, so the count stays as it was.
class Recorder : public QWidget {
public:
    int releases = 0;

protected:
    void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
};

bool release(QWidget* widget, Qt::MouseButton button)
{
    // The button is named as the one released, and the set of buttons still held is empty, as it
    // is after a single click. sendEvent passes through the application's event filters and
    // returns only when the event is handled, so callers can check right afterwards.
    QMouseEvent event(QEvent::MouseButtonRelease, QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)), button,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

TEST_F(MainWindowTest, TheMouseButtonsNavigateAMainWindowAndPassElsewhere)
{
    auto model = primary();
    const QString inbox = addInbox(*model);
    const QString other = addList(*model, QStringLiteral("Other"));
    auto window = makeWindow(*model);
    window->showWindow();
    model->setSelection(Selection::list(other));
    MainWindowController::installMouseNavigationMonitor();
    auto* monitor = app::MouseNavigationMonitor::installed();
    MainWindowController::installMouseNavigationMonitor();
    // A second installation must keep the first monitor; with two of them one click could go two
    // steps.
    EXPECT_EQ(app::MouseNavigationMonitor::installed(), monitor);

    auto* inside = new Recorder;
    inside->setParent(window->tasks());
    inside->resize(50, 50);
    inside->show();
    // The widget sits inside the list pane, so the monitor has to find the main window from a
    // nested child.
    release(inside, Qt::BackButton);
    EXPECT_EQ(model->selection(), Selection::list(inbox));
    EXPECT_EQ(inside->releases, 0);
    release(inside, Qt::ForwardButton);
    EXPECT_EQ(model->selection(), Selection::list(other));
    // Nowhere to go: nothing changes, and the click is still taken.
    release(inside, Qt::ForwardButton);
    EXPECT_EQ(model->selection(), Selection::list(other));
    EXPECT_EQ(inside->releases, 0);
    release(inside, Qt::LeftButton);
    EXPECT_EQ(inside->releases, 1);

    Recorder settingsWindow;
    settingsWindow.resize(100, 100);
    settingsWindow.show();
    // The inbox still lies behind the selected list, so going back would be possible. The
    // unchanged selection therefore shows that a release over any window but a main one goes to
    // its own widget.
    release(&settingsWindow, Qt::BackButton);
    EXPECT_EQ(settingsWindow.releases, 1);
    EXPECT_EQ(model->selection(), Selection::list(other));
}

TEST_F(MainWindowTest, ToastsAndSearchesComeOnlyFromTheWindowsOwnModel)
{
    auto model = primary();
    addInbox(*model);
    app::AppModel otherModel(*model, sources());
    auto window = makeWindow(*model);
    window->showWindow();
    app::ToastView* toast = window->toast();
    EXPECT_EQ(toast->parentWidget(), window->tasks());

    // Both models share one store, yet the window listens to the signals of its own model only.
    // The same signals from the other one must leave toast and selection alone.
    emit otherModel.showToast(QStringLiteral("Not here"), false);
    emit otherModel.searchFor(QStringLiteral("milk"));
    EXPECT_TRUE(toast->isHidden());
    EXPECT_NE(model->selection()->kind(), Selection::Case::search);

    // An empty message still shows the toast, unlike an empty search, which below leaves the
    // selection as it is.
    emit model->showToast(QString(), false);
    EXPECT_FALSE(toast->isHidden());
    EXPECT_EQ(toast->message(), QString());
    EXPECT_FALSE(toast->offersUndo());

    emit model->searchFor(QString());
    EXPECT_NE(model->selection()->kind(), Selection::Case::search);
    emit model->searchFor(QStringLiteral("#errands"));
    EXPECT_EQ(model->selection(), Selection::search(QStringLiteral("#errands")));
    EXPECT_EQ(window->subtitle(), model->selectionTitle());
}

TEST_F(MainWindowTest, TwoToastsInARowTheLaterWinsAndHidesOnItsOwnTime)
{
    auto model = primary();
    auto window = makeWindow(*model);
    window->showWindow();
    app::ToastView* toast = window->toast();

    emit model->showToast(QStringLiteral("Deleted 2 to-dos"), true);
    clock.advance(2000ms);
    EXPECT_DOUBLE_EQ(toast->opacity(), 1);
    EXPECT_TRUE(toast->offersUndo());
    // The second message replaces the first at full opacity, without fading in again, and takes
    // the undo button away because it offers none.
    emit model->showToast(QStringLiteral("Copied the link"), false);
    EXPECT_EQ(toast->message(), QStringLiteral("Copied the link"));
    EXPECT_DOUBLE_EQ(toast->opacity(), 1);
    EXPECT_FALSE(toast->offersUndo());

    // Six seconds after the first it still shows; the second's six end at eight.
    clock.advance(4500ms);
    EXPECT_FALSE(toast->isHidden());
    EXPECT_DOUBLE_EQ(toast->opacity(), 1);
    // 4500 + 1500 ms make up the second toast's six seconds, and the further 300 ms leave time for
    // its fade. Had the first toast's timer still counted, the check at 6500 ms above would have
    // found it fading or gone.
    clock.advance(1500ms + 300ms);
    EXPECT_TRUE(toast->isHidden());
}

TEST_F(MainWindowTest, UndoFromTheToastUndoesOnceAndOnlyWhatItAnnounced)
{
    auto model = primary();
    auto window = makeWindow(*model);
    window->showWindow();
    kit::UndoManager& undo = window->undoManager();
    int undone = 0;
    // Draining the events after each registration keeps the two as separate steps, so that one
    // undo from the toast raises the count to 1 and not to 2.
    for (int i = 0; i < 2; ++i) {
        undo.registerUndo(nullptr, [&] { ++undone; });
        undo.setActionName(QStringLiteral("Delete To-Do"));
        drainEvents();
    }
    emit model->showToast(QStringLiteral("Deleted a to-do"), true);
    // Sends the toast's command by its selector through the window. After it the toast fades out
    // early instead of waiting for its six seconds.
    window->perform(QStringLiteral("undoFromToast:"), nullptr);
    EXPECT_EQ(undone, 1);
    clock.advance(180ms);
    EXPECT_TRUE(window->toast()->isHidden());

    // A newer step takes the button away: it would undo something else.
    emit model->showToast(QStringLiteral("Deleted a to-do"), true);
    // Registered after the toast was shown, so the toast's message no longer describes what an
    // undo would do. The drain lets the window notice the new step.
    undo.registerUndo(nullptr, [] {});
    drainEvents();
    EXPECT_FALSE(window->toast()->offersUndo());
}

TEST_F(MainWindowTest, ThemeChangesSwitchTheWindowAndTheDividerColours)
{
    auto model = primary();
    auto window = makeWindow(*model);
    window->showWindow();
    const QColor lightBase = window->window()->palette().color(QPalette::Window);
    EXPECT_EQ(window->splitView()->ground(), lightBase);

    // The appearance goes in as a stored setting and reaches the window through its model; the
    // test does not call applyTheme itself.
    putSetting(*model, QStringLiteral("appearance"), QStringLiteral("dark"));
    const app::Palette& dark = model->palette();
    // Without a dark palette the comparisons below would only hold light colours against light
    // ones, so the test ends here if the setting did not arrive.
    ASSERT_TRUE(dark.colors.dark);
    EXPECT_EQ(window->window()->palette().color(QPalette::Window), app::themeColor(dark.colors.bgBase));
    EXPECT_EQ(window->splitView()->color(), app::themeColor(dark.colors.borderSubtle));
    EXPECT_NE(window->splitView()->ground(), lightBase);
    EXPECT_GT(window->window()->palette().color(QPalette::WindowText).lightness(),
        window->window()->palette().color(QPalette::Window).lightness());
}

TEST_F(MainWindowTest, TheSidebarDividerShowsItsColourOnlyNearTheSidebarsEdge)
{
    auto model = primary();
    auto window = makeWindow(*model);
    window->showWindow();
    app::ThemedSplitView* split = window->splitView();
    // QRect::right() is the last column inside the rectangle, so one more gives the edge itself,
    // just past the sidebar.
    const double edge = window->sidebar()->geometry().right() + 1;
    struct Case {
        double x;
        bool hovering;
    };
    // The reach is wider on the list's side: 5 pixels left of the edge is already too far, 5.4
    // right of it is still near. With the edge at 248 the divider lights up at 244.1 and 253.4,
    // but not at 243 or 253.6.
    for (const Case& c : std::vector<Case>{{edge - 5, false}, {edge - 3.9, true}, {edge + 5.4, true}, {edge + 5.6, false}}) {
        split->pointerMoved(QPointF(c.x, 100));
        EXPECT_EQ(split->hoveringDivider(), c.hovering) << c.x - edge;
        // Compares in both directions: the divider has its own colour exactly while the pointer is
        // near, so the colour must also be gone when it is not. Divider 1 lies between sidebar and
        // list; divider 2, before the detail pane, keeps the ground colour throughout.
        EXPECT_EQ(split->dividerColor(1) == split->color(), c.hovering) << c.x - edge;
        EXPECT_EQ(split->dividerColor(2), split->ground());
    }
    split->pointerLeft();
    EXPECT_FALSE(split->hoveringDivider());

    // The pointer over a pane, as the desktop reports it to the pane itself.
    const auto moveOver = [&](QWidget* pane, double x) {
        const QPointF global = split->mapToGlobal(QPointF(x, 100));
        QMouseEvent move(QEvent::MouseMove, pane->mapFromGlobal(global), global, Qt::NoButton, Qt::NoButton,
            Qt::NoModifier);
        QApplication::sendEvent(pane, &move);
    };
    moveOver(window->tasks(), edge + 3);
    EXPECT_TRUE(split->hoveringDivider());
    moveOver(window->tasks(), edge + 40);
    EXPECT_FALSE(split->hoveringDivider());
    moveOver(window->sidebar(), edge - 2);
    EXPECT_TRUE(split->hoveringDivider());
    // The pointer was near the edge in the check before, so this move over the toolbar, outside
    // the split, has to end the hover.
    QMouseEvent outside(QEvent::MouseMove, QPointF(5, 5), window->toolbar()->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window->toolbar(), &outside);
    EXPECT_FALSE(split->hoveringDivider());
    // Turns the hover on first, so that it has to be cleared. With the sidebar collapsed there is
    // no edge to drag, and x = 1 must not count as near one, though it lies right beside the
    // window's left side.
    split->pointerMoved(QPointF(edge, 100));
    window->split().setCollapsed(MainWindowController::sidebarPane, true, false);
    split->pointerMoved(QPointF(1, 100));
    EXPECT_FALSE(split->hoveringDivider());
}

} // namespace
} // namespace tf::testing
