// The window's commands through the menu bar and the responder chain, with
// the keys in each pane: each reaches the pane or window that owns it, once.
#include "app/window/MainMenu.h"

#include "app/detail/card/DetailTitleField.h"
#include "app/detail/card/TaskDetailViewController.h"
#include "app/sharing/ShareTarget.h"
#include "app/shell/ProgramPasteboard.h"
#include "app/sidebar/SidebarViewController.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/tasks/list/TaskTableView.h"
#include "app/views/controls/FocusField.h"
#include "kit/actions/ActionRouter.h"
#include "kit/tables/OutlineTable.h"
#include "testing/app/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace tf::testing {
namespace {

using app::MainWindowController;
using app::Selection;
using app::ShareTarget;
using kit::ActionRouter;

// Runs the real window, menu bar and router against one model, with a test clock in place of real
// time. The members are public because the tables of cases hold lambdas that reach them through a
// MainWindowCommandsTest reference, which protected access would not allow from a TEST_F body. The
// window is reset in TearDown, while the model, the router and the bar it refers to still exist.
class MainWindowCommandsTest : public MainWindowFixture {
public:
    using MainWindowFixture::prompter;
    ActionRouter router;
    std::unique_ptr<app::AppModel> model = primary();
    QString inbox;
    QString groceries;
    QString milk;
    std::unique_ptr<app::MainMenu> bar;
    std::unique_ptr<MainWindowController> window;
    std::vector<ShareTarget> shared;
    // The sidebar case's list and the prompts asked before the command.
    QString added;
    // Counts the runs of the sort case, so that each one can make a title that sorts before the
    // last.
    int sorts = 0;
    // The prompter is kept for the whole test, so a pass looks at how many questions were added
    // and not at the total.
    std::size_t askedBefore = 0;

    void SetUp() override
    {
        app::ProgramPasteboard::useMemory();
        inbox = addInbox(*model);
        groceries = addList(*model, QStringLiteral("Groceries"));
        milk = putTask(*model, groceries, QStringLiteral("Milk"));
        bar = app::buildMainMenu(router, {});
        // Looks the window up at each call, since openWindow replaces it; between two windows the
        // router gets null.
        router.setKeyWindowProvider([this] { return window ? window->window() : nullptr; });
    }

    void TearDown() override { window.reset(); }

    void openWindow()
    {
        // The old window goes first. Assigning over it would build the new one while the old was
        // still attached to the router.
        window.reset();
        MainWindowController::Options o = options();
        o.router = &router;
        window = std::make_unique<MainWindowController>(*model, o);
        bar->install(*window->window());
        // Replaces the opener the controller set, which would show a sharing window; here the
        // targets are only written down.
        window->sidebar()->setSharingOpener([this](const ShareTarget& target) { shared.push_back(target); });
        window->showWindow();
        // QApplication::focusWidget answers only for the active window, and the add field's test
        // asks it.
        QApplication::setActiveWindow(window->window());
        drainEvents();
    }

    // Gives a widget the keys and checks that the window agrees. A failed ASSERT here leaves this
    // helper only; the calling test goes on.
    void focus(QWidget* target)
    {
        ASSERT_TRUE(target);
        target->setFocus(Qt::OtherFocusReason);
        drainEvents();
        ASSERT_EQ(window->window()->focusWidget(), target);
    }

    // The first item of the bar with this selector, or null when the bar has none, which the
    // sidebar's test uses to pick its way of sending the command.
    QAction* item(const char* selector) const
    {
        const std::vector<QAction*> found = bar->items(QString::fromLatin1(selector));
        return found.empty() ? nullptr : found.front();
    }

    // As a person does it: by the item's keys where it has some, else from
    // its menu once the menus were validated as opening them does.
    void choose(QAction* shown, bool byKey)
    {
        if (byKey) {
            QTest::keySequence(window->window()->focusWidget(), shown->shortcut());
        } else {
            // Every menu is announced, not just the item's own, so the enabled state checked below
            // is the one validation has just set.
            for (QMenu* menu : bar->menus()) {
                emit menu->aboutToShow();
            }
            ASSERT_TRUE(shown->isEnabled()) << "disabled in its menu";
            shown->trigger();
        }
        // Moves the test's clock on by 400 ms, so work that waits on it for no longer than that
        // has run before the caller looks.
        clock.advance(std::chrono::milliseconds(400));
        drainEvents();
    }

    // False both for a disabled item and for one the bar lacks, so the hook test asserts first
    // that the item exists.
    bool enabled(const char* selector)
    {
        QAction* shown = item(selector);
        return shown && router.validate(shown, window->window());
    }

    // The lists in the store's order without the Inbox, so that front and back speak of the lists
    // a person can sort.
    QStringList listTitles() const
    {
        QStringList titles;
        for (const ListRecord& list : model->store().lists()) {
            if (!list.isInbox) {
                titles << list.title;
            }
        }
        return titles;
    }
};

// Names a pane and finds the widget in it that takes the keys. It is a function of the window
// because the tests open new windows, and a stored pointer would outlive its own.
struct PaneFocus {
    const char* name;
    std::function<QWidget*(MainWindowController&)> widget;
};

const PaneFocus paneFocuses[] = {
    {"sidebar", [](MainWindowController& w) -> QWidget* { return &w.sidebar()->outline().table(); }},
    {"list", [](MainWindowController& w) -> QWidget* { return w.tasks()->table(); }},
    {"detail pane", [](MainWindowController& w) -> QWidget* { return w.detail()->titleField(); }},
};

using Hook = std::function<void(app::AppModel&)> MainWindowController::Commands::*;

// Pairs a selector with a pointer to member, so one table can set the hook on whichever window is
// open.
struct HookCase {
    const char* selector;
    Hook hook;
};

// The same five pairs as the table in commandHook; a hook added there is exercised here only once
// it has a row too.
const HookCase hooked[] = {
    {"showSettings:", &MainWindowController::Commands::showSettings},
    {"exportData:", &MainWindowController::Commands::exportData},
    {"importData:", &MainWindowController::Commands::importData},
    {"downloadBackup:", &MainWindowController::Commands::downloadBackup},
    {"importReminders:", &MainWindowController::Commands::importReminders},
};

// Goes through three panes, five hooks and up to two ways of choosing. Each pass opens a new
// window, because a hook set on the last one would make the first check, that the item is
// disabled, fail.
TEST_F(MainWindowCommandsTest, AHookedItemIsDisabledUntilItsHookIsSetThenRunsItOnceWithTheWindowsModel)
{
    for (const PaneFocus& where : paneFocuses) {
        for (const HookCase& c : hooked) {
            QAction* shown = item(c.selector);
            ASSERT_TRUE(shown) << c.selector;
            for (const bool byKey : {false, true}) {
                // An item without a shortcut is chosen from its menu only.
                if (byKey && shown->shortcut().isEmpty()) {
                    continue;
                }
                SCOPED_TRACE(std::string(where.name) + " " + c.selector + (byKey ? " by its key" : " from its menu"));
                openWindow();
                focus(where.widget(*window));
                EXPECT_FALSE(enabled(c.selector)) << "nobody does it yet";
                // A list rather than a flag, so that a hook run twice, say once by the shortcut
                // and once by the responder chain, shows up as a size of 2.
                std::vector<app::AppModel*> ran;
                window->commands().*c.hook = [&](app::AppModel& given) { ran.push_back(&given); };
                EXPECT_TRUE(enabled(c.selector));
                choose(shown, byKey);
                ASSERT_EQ(ran.size(), 1u);
                EXPECT_EQ(ran.front(), model.get());
            }
        }
    }
}

// What a person sees after the sidebar's commands, from whichever pane has
// the keys.
struct SidebarCase {
    const char* selector;
    // May be empty, as for sharing; the loop checks before calling it. What it prepares is in
    // place before askedBefore is taken.
    std::function<void(MainWindowCommandsTest&)> before;
    std::function<void(MainWindowCommandsTest&)> expect;
};

TEST_F(MainWindowCommandsTest, TheSidebarsCommandsReachItOnceFromEveryPane)
{
    const SidebarCase cases[] = {
        {"sortListsAlphabetically:",
            // A new list goes to the bottom; sorted, this one comes first.
            [](MainWindowCommandsTest& t) {
                // The three panes give A9, A8 and A7. Each sorts ahead of Groceries and of the
                // ones added before it, so the sort has something to move in every pass; a fixed
                // title would already be at the front.
                t.added = QStringLiteral("A%1").arg(9 - t.sorts++);
                addList(*t.model, t.added);
                drainEvents();
                ASSERT_EQ(t.listTitles().back(), t.added);
            },
            [](MainWindowCommandsTest& t) { EXPECT_EQ(t.listTitles().front(), t.added); }},
        {"shareList:", {},
            [](MainWindowCommandsTest& t) {
                ASSERT_EQ(t.shared.size(), 1u) << "one sharing window";
                EXPECT_EQ(t.shared.front(), ShareTarget::list(*t.model->store().fetch<ListRecord>(t.groceries)));
            }},
        // A blank name makes nothing: only the question shows.
        {"newSharedFolder:", [](MainWindowCommandsTest& t) { t.prompter.answerText(QStringLiteral("OK"), QStringLiteral("  ")); },
            [](MainWindowCommandsTest& t) {
                ASSERT_EQ(t.prompter.asked().size(), t.askedBefore + 1) << "asked once for the folder's name";
                EXPECT_EQ(t.prompter.asked().back().message, QStringLiteral("New Shared Folder"));
            }},
    };
    for (const PaneFocus& where : paneFocuses) {
        for (const SidebarCase& c : cases) {
            SCOPED_TRACE(std::string(where.name) + " " + c.selector);
            // The record of shared targets lasts longer than a window, and the sharing case
            // expects exactly one.
            shared.clear();
            openWindow();
            model->setSelection(Selection::list(groceries));
            // One selected task keeps the detail pane open, which the pass that focuses its title
            // field needs.
            model->setSelectedTaskIDs({milk});
            drainEvents();
            focus(where.widget(*window));
            if (c.before) {
                c.before(*this);
            }
            askedBefore = prompter.asked().size();
            if (QAction* shown = item(c.selector)) {
                choose(shown, false);
            } else {
                // The sidebar's own menus offer it; the bar does not.
                EXPECT_TRUE(router.send(QString::fromLatin1(c.selector), nullptr, window->window()));
                clock.advance(std::chrono::milliseconds(400));
                drainEvents();
            }
            c.expect(*this);
        }
    }
}

// Shares by key from each pane while something other than a stored, ordinary list is selected. One
// window serves all the cases and the record is never cleared, so the single check at the end
// covers every press.
TEST_F(MainWindowCommandsTest, ShareListOpensNothingWithoutAnOrdinaryListShown)
{
    const struct {
        const char* what;
        std::optional<Selection> selection;
    } cases[] = {
        {"the Inbox", Selection::list(inbox)},
        {"a smart list", Selection::smart(SmartList::Today)},
        {"a search", Selection::search(QStringLiteral("milk"))},
        {"a folder invitation", Selection::folderInvitation(QStringLiteral("m-folder"))},
        {"a list no longer stored", Selection::list(QStringLiteral("gone"))},
    };
    openWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        model->setSelection(c.selection);
        drainEvents();
        for (const PaneFocus& where : paneFocuses) {
            SCOPED_TRACE(where.name);
            focus(where.widget(*window));
            QTest::keySequence(window->window()->focusWidget(), item("shareList:")->shortcut());
            drainEvents();
        }
    }
    EXPECT_TRUE(shared.empty());
}

TEST_F(MainWindowCommandsTest, NewToDoPutsTheCursorInTheAddFieldFromEveryPane)
{
    for (const PaneFocus& where : paneFocuses) {
        SCOPED_TRACE(where.name);
        openWindow();
        model->setSelection(Selection::list(groceries));
        model->setSelectedTaskIDs({milk});
        drainEvents();
        focus(where.widget(*window));
        choose(item("newTask:"), true);
        // Asks the application and not the window: the field must really receive the keys, not
        // just be the window's remembered focus.
        EXPECT_EQ(QApplication::focusWidget(), window->tasks()->addField());
    }
}

TEST_F(MainWindowCommandsTest, BackWaitsForTheFirstChangeOfListAndForwardForGoingBack)
{
    openWindow();
    // The selection restored while the window was built does not count as a place to go back to.
    EXPECT_FALSE(enabled("goBack:")) << "a fresh window";
    EXPECT_FALSE(enabled("goForward:"));
    // Three different places, so each pass makes a real change. In the second, forward still leads
    // to Starred until Today is selected, and that is what the check on goForward sees cleared.
    const SmartList places[] = {SmartList::Starred, SmartList::Today, SmartList::Assigned};
    for (std::size_t i = 0; i < std::size(paneFocuses); ++i) {
        const PaneFocus& where = paneFocuses[i];
        SCOPED_TRACE(where.name);
        const std::optional<Selection> from = model->selection();
        model->setSelection(Selection::smart(places[i]));
        drainEvents();
        focus(where.widget(*window));
        EXPECT_TRUE(enabled("goBack:"));
        EXPECT_FALSE(enabled("goForward:")) << "a new place clears the way forward";
        choose(item("goBack:"), true);
        EXPECT_EQ(model->selection(), from);
        focus(where.widget(*window));
        EXPECT_TRUE(enabled("goForward:"));
    }
}

// Validation decides only what is enabled: the titles stay as built.
TEST_F(MainWindowCommandsTest, ValidationLeavesTitlesAndTicksAsTheyAre)
{
    openWindow();
    for (const HookCase& c : hooked) {
        // An empty hook is enough: without one the window does not claim the selector, and its own
        // validation would not be reached.
        window->commands().*c.hook = [](app::AppModel&) {};
    }
    // The undo and redo items are absent, as validateUndo gives them new titles on purpose.
    for (const char* selector : {"syncNow:", "shareList:", "newList:", "newFolder:", "sortListsAlphabetically:",
             "showSettings:", "exportData:", "importData:", "downloadBackup:", "importReminders:", "goBack:"}) {
        SCOPED_TRACE(selector);
        QAction* shown = item(selector);
        ASSERT_TRUE(shown);
        const QString title = ActionRouter::title(shown);
        router.validate(shown, window->window());
        EXPECT_EQ(ActionRouter::title(shown), title);
        EXPECT_FALSE(shown->isChecked());
    }
}

} // namespace
} // namespace tf::testing
