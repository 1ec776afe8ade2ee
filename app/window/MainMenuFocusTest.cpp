// The menu bar's items against the window's focus: each pane's items work
// wherever in the window the focus is.
#include "app/window/MainMenu.h"

#include "app/detail/card/DetailTitleField.h"
#include "app/detail/card/TaskDetailViewController.h"
#include "app/shell/ProgramPasteboard.h"
#include "app/sidebar/SidebarViewController.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/tasks/list/TaskTableView.h"
#include "app/views/controls/FocusField.h"
#include "kit/actions/ActionRouter.h"
#include "kit/desktop/AppPasteboard.h"
#include "kit/tables/OutlineTable.h"
#include "testing/app/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string_view>

namespace tf::testing {
namespace {

using app::MainMenu;
using kit::ActionRouter;

// Keeps one router, model and menu for the whole case while the window is replaced for each run.
// The members' order matters: they are destroyed in reverse, so the window goes before the menu,
// the model and the router it uses.
class MainMenuFocusTest : public MainWindowFixture {
public:
    ActionRouter router;
    std::unique_ptr<app::AppModel> model = primary();
    QString inbox;
    QString groceries;
    QString milk;
    std::unique_ptr<MainMenu> bar;
    std::unique_ptr<app::MainWindowController> window;
    // What the case's item changes, read before it runs.
    bool completedShown = false;
    bool starred = false;
    int sidebarRows = 0;

    void SetUp() override
    {
        app::ProgramPasteboard::useMemory();
        inbox = addInbox(*model);
        groceries = addList(*model, QStringLiteral("Groceries"));
        milk = putTask(*model, groceries, QStringLiteral("Milk"));
        bar = app::buildMainMenu(router, {});
        // The lambda reads the member when it is called, so the router follows each reopened
        // window and gets null while there is none.
        router.setKeyWindowProvider([this] { return window ? window->window() : nullptr; });
        openWindow();
    }

    void openWindow()
    {
        // The old window is destroyed before the new one is built; assigning alone would build the
        // second while the first was still open.
        window.reset();
        app::MainWindowController::Options o = options();
        o.router = &router;
        window = std::make_unique<app::MainWindowController>(*model, o);
        // The menu bar belongs to the window, so the shared menus have to be added again for each
        // new one.
        bar->install(*window->window());
        window->showWindow();
        QApplication::setActiveWindow(window->window());
    }

    // The list shown with its one to-do selected, the focus in `where`.
    void focusIn(const std::function<QWidget*()>& where)
    {
        // The list is selected before its to-do, and time is moved on the fixture's clock instead
        // of waiting. `where` is called only after that, so it looks up the widget in the panes as
        // they then stand.
        model->setSelection(app::Selection::list(groceries));
        model->setSelectedTaskIDs({milk});
        clock.advance(std::chrono::milliseconds(400));
        drainEvents();
        QWidget* target = where();
        ASSERT_TRUE(target);
        target->setFocus(Qt::OtherFocusReason);
        drainEvents();
        ASSERT_EQ(window->window()->focusWidget(), target);
        // Read last, after the selection and the focus have settled, so that a later difference
        // comes from the item alone.
        completedShown = window->tasks()->showCompleted();
        starred = model->store().fetch<TaskRecord>(milk)->starred;
        sidebarRows = window->sidebar()->outline().table().numberOfRows();
    }

    QAction* item(const char* selector, int tag = 0) const
    {
        for (QAction* found : bar->items(QString::fromLatin1(selector))) {
            // The five places share one selector and are told apart by tag; for the other
            // selectors the tag is ignored and the first item found is returned, or null if there
            // is none.
            if (std::string_view(selector) != "goToSmartList:" || ActionRouter::tag(found) == tag) {
                return found;
            }
        }
        return nullptr;
    }
};

struct Focus {
    const char* name;
    // A function instead of a widget, because every run opens a new window and the old widgets are
    // gone with the previous one.
    std::function<QWidget*(app::MainWindowController&)> widget;
};

const Focus focuses[] = {
    {"sidebar", [](app::MainWindowController& w) -> QWidget* { return &w.sidebar()->outline().table(); }},
    {"list", [](app::MainWindowController& w) -> QWidget* { return w.tasks()->table(); }},
    {"detail pane", [](app::MainWindowController& w) -> QWidget* { return w.detail()->titleField(); }},
    {"add field", [](app::MainWindowController& w) -> QWidget* { return w.tasks()->addField(); }},
};

// What a person sees after choosing the item.
struct MenuCase {
    const char* selector;
    int tag;
    // Called after the item has run and events are drained. It compares with the values read in
    // focusIn(), since the model keeps what earlier runs changed.
    std::function<void(MainMenuFocusTest&)> expect;
};

TEST_F(MainMenuFocusTest, EveryPanesItemWorksFromEveryFocus)
{
    const auto selected = [](SmartList smart) {
        // The inner lambda copies the argument, as it runs long after this call has returned.
        return [smart](MainMenuFocusTest& t) { EXPECT_EQ(t.model->selection(), app::Selection::smart(smart)); };
    };
    const auto grown = [](MainMenuFocusTest& t) {
        // One row more than just before the item ran; lists and folders made by earlier runs are
        // still in the sidebar, so a fixed number would not do.
        EXPECT_EQ(t.window->sidebar()->outline().table().numberOfRows(), t.sidebarRows + 1);
    };
    // Place 0 is expected to select the inbox as an ordinary list, by its ID, while places 1 to 4
    // select smart lists.
    const MenuCase cases[] = {
        {"goToSmartList:", 0,
            [](MainMenuFocusTest& t) { EXPECT_EQ(t.model->selection(), app::Selection::list(t.inbox)); }},
        {"goToSmartList:", 1, selected(SmartList::Assigned)},
        {"goToSmartList:", 2, selected(SmartList::Starred)},
        {"goToSmartList:", 3, selected(SmartList::Today)},
        {"goToSmartList:", 4, selected(SmartList::Tomorrow)},
        {"toggleShowCompleted:", 0,
            [](MainMenuFocusTest& t) { EXPECT_NE(t.window->tasks()->showCompleted(), t.completedShown); }},
        {"copyListAsText:", 0,
            [](MainMenuFocusTest&) {
                EXPECT_TRUE(app::ProgramPasteboard::shared().text().value_or(QString()).contains(QStringLiteral("Milk")));
            }},
        {"toggleStarred:", 0,
            [](MainMenuFocusTest& t) { EXPECT_NE(t.model->store().fetch<TaskRecord>(t.milk)->starred, t.starred); }},
        {"newList:", 0, grown},
        {"newFolder:", 0, grown},
    };
    for (const Focus& focus : focuses) {
        for (const MenuCase& c : cases) {
            QAction* shown = item(c.selector, c.tag);
            ASSERT_TRUE(shown) << c.selector;
            // Each item runs from its menu and then by its key. Nine of the ten cases have a
            // shortcut and "copyListAsText:" has none, so a focus sees 19 runs and the four
            // together 76.
            for (const bool byKey : {false, true}) {
                if (byKey && shown->shortcut().isEmpty()) {
                    continue;
                }
                SCOPED_TRACE(std::string(focus.name) + " " + c.selector + " " + std::to_string(c.tag)
                    + (byKey ? " by its key" : " from its menu"));
                openWindow();
                focusIn([&] { return focus.widget(*window); });
                if (byKey) {
                    // The keys go to the focused widget and not to the window, so a pane that kept
                    // the chord for itself would fail here.
                    QTest::keySequence(window->window()->focusWidget(), shown->shortcut());
                } else {
                    // Announcing every menu makes the router bring the items up to date as opening
                    // them would, without showing a popup.
                    for (QMenu* menu : bar->menus()) {
                        emit menu->aboutToShow();
                    }
                    ASSERT_TRUE(shown->isEnabled()) << "disabled in its menu";
                    shown->trigger();
                }
                clock.advance(std::chrono::milliseconds(400));
                drainEvents();
                c.expect(*this);
            }
        }
    }
}

// The items without an answer in a pane keep their own rules: nothing the
// window lacks becomes enabled because the focus moved.
TEST_F(MainMenuFocusTest, TheSameItemsAreEnabledWhereverTheFocusIs)
{
    std::map<QString, bool> first;
    for (const Focus& focus : focuses) {
        SCOPED_TRACE(focus.name);
        // The window is not reopened between focuses here: the items are only validated and never
        // run, so nothing changes but the focus.
        focusIn([&] { return focus.widget(*window); });
        for (const char* selector : {"newTask:", "newList:", "newFolder:", "shareList:", "copyListAsText:",
                 "sortListsAlphabetically:", "toggleShowCompleted:", "toggleCompleted:", "toggleStarred:",
                 "dueToday:", "removeDueDate:", "toggleSidebar:", "goBack:"}) {
            QAction* shown = item(selector);
            ASSERT_TRUE(shown) << selector;
            const bool enabled = router.validate(shown, window->window());
            // emplace() keeps an existing entry, so the first focus sets the expected state and
            // the later ones are compared with it.
            const auto [at, fresh] = first.emplace(QString::fromLatin1(selector), enabled);
            EXPECT_EQ(enabled, at->second) << selector;
        }
    }
    // Equal answers alone would also come from items that were all disabled, so two must be
    // enabled and one disabled.
    EXPECT_TRUE(first.at(QStringLiteral("copyListAsText:")));
    EXPECT_TRUE(first.at(QStringLiteral("newFolder:")));
    EXPECT_FALSE(first.at(QStringLiteral("removeDueDate:"))) << "the to-do has no date";
}

} // namespace
} // namespace tf::testing
