/*
 * Checks the menu bar from the outside: its rows against a hand-written list, its chords for
 * clashes, and its items by key press, by trigger and by opening. Most cases build a menu on the
 * fixture's router, install it in a real main window and make that window active, then look at
 * which responder was reached or what changed in the window. A recording responder stands in as
 * the application delegate and, in some cases, on the central widget. An item's enabled state and
 * title are those of the last validation, so the cases validate a menu again before they read
 * them.
 */
#include "app/window/MainMenu.h"

#include "app/window/MainWindowController.h"
#include "kit/actions/ActionRouter.h"
#include "kit/actions/KeyChord.h"
#include "kit/actions/SplitController.h"
#include "testing/app/Gallery.h"
#include "testing/app/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace tf::testing {
namespace {

using app::MainMenu;
using kit::ActionRouter;

// Stands where later panes will answer: answers the given selectors and
// records what reached it.
class Answering : public QObject, public kit::Responder {
public:
    explicit Answering(QStringList answers) : answers_(std::move(answers)) {}
    // Only the listed selectors are answered; a chord for another one has to find a different
    // responder, as Ctrl+0 and Ctrl+Alt+S do in the key press case below.
    bool handles(const QString& selector) const override { return answers_.contains(selector); }
    void perform(const QString& selector, QAction* sender) override
    {
        performed << selector;
        // -1 records a call without a sender, which keeps it apart from tag 0, the tag expected of
        // items such as Find and of the first place.
        tags.push_back(sender ? ActionRouter::tag(sender) : -1);
    }
    QStringList performed;
    // Grows in step with `performed`, one entry for each call, so both must be cleared together
    // between rounds.
    std::vector<int> tags;

private:
    QStringList answers_;
};

// One row as a person reads the menu: its title and its shortcut, "—" for a
// separator, the submenu's rows indented by "  ".
struct Row {
    QString title;
    QString keys;
    QString selector;
    // Compares title, keys and selector at once, which lets EXPECT_EQ take whole menus as vectors.
    friend bool operator==(const Row&, const Row&) = default;
};

// GoogleTest prints rows with this operator, so a mismatch shows titles and keys instead of raw
// bytes.
std::ostream& operator<<(std::ostream& out, const Row& row)
{
    return out << row.title.toStdString() << " [" << row.keys.toStdString() << "] " << row.selector.toStdString();
}

// Goes depth first and appends to `out`: a submenu gives one row with its title alone, followed by
// its own rows with a deeper indent. Keys are written as portable text, so the result does not
// depend on the language of the desktop.
void readRows(const QMenu* menu, const QString& indent, std::vector<Row>& out)
{
    for (const QAction* item : menu->actions()) {
        if (item->isSeparator()) {
            out.push_back({indent + QStringLiteral("—"), {}, {}});
        } else if (item->menu()) {
            out.push_back({indent + item->menu()->title(), {}, {}});
            readRows(item->menu(), indent + QStringLiteral("  "), out);
        } else {
            out.push_back({indent + ActionRouter::title(item), item->shortcut().toString(QKeySequence::PortableText),
                ActionRouter::selector(item)});
        }
    }
}

std::vector<Row> rowsOf(const QMenu* menu)
{
    std::vector<Row> rows;
    readRows(menu, {}, rows);
    return rows;
}

// Shortcuts written as Qt writes them: Command is Ctrl, Option Alt; the
// table's Control is Alt too (Alt+Shift beside Option), never Meta.
QString keys(const char* text)
{
    // The round trip through QKeySequence brings the expected text into the same form that
    // readRows() produces, so the two can be compared as strings.
    return QKeySequence::fromString(QString::fromUtf8(text), QKeySequence::PortableText)
        .toString(QKeySequence::PortableText);
}

class MainMenuTest : public MainWindowFixture {
protected:
    ActionRouter router;
    // Answers the application's own selectors, the ones that must work without a main window.
    Answering delegate{{QStringLiteral("showMainWindow:"), QStringLiteral("newWindow:"),
        QStringLiteral("terminate:"), QStringLiteral("signOut:")}};

    // Read by the callback of the Window menu case each time that menu opens.
    std::vector<QWidget*> open;

    MainMenuTest() { router.setApplicationDelegate(&delegate); }

    // Every call builds a new menu with its own set of claimed chords, so a case gets the same
    // shortcuts however many menus were built before.
    std::unique_ptr<MainMenu> menu(bool updater = false)
    {
        MainMenu::Options o;
        o.updater = updater;
        return app::buildMainMenu(router, std::move(o));
    }

    std::unique_ptr<app::MainWindowController> shownWindow(app::AppModel& model, const MainMenu& bar)
    {
        app::MainWindowController::Options o = options();
        o.router = &router;
        auto window = std::make_unique<app::MainWindowController>(model, o);
        bar.install(*window->window());
        window->showWindow();
        // Qt matches a window's shortcuts only while that window is active, so without this the
        // key presses in the cases would run nothing.
        QApplication::setActiveWindow(window->window());
        return window;
    }

    // Null unless exactly one item has the selector. The sort choices and the places share theirs,
    // so those are read through items() instead.
    static QAction* only(const MainMenu& bar, const char* selector)
    {
        const std::vector<QAction*> found = bar.items(QString::fromLatin1(selector));
        return found.size() == 1 ? found[0] : nullptr;
    }
};

TEST_F(MainMenuTest, EveryMenuHoldsItsItemsInOrderWithTheirKeysAndActions)
{
    // Written out by hand instead of taken from the menu's tables, so an accidental change there
    // shows up here. The updater's row is left out and put in below.
    const std::vector<Row> application{{"About Tallyforge", "", "orderFrontStandardAboutPanel:"},
        {"Install Command Line Tool\u2026", "", "installCommandLineTool:"}, {"—", "", ""},
        {"Settings\u2026", keys("Ctrl+,"), "showSettings:"}, {"Change Picture\u2026", "", "changePicture:"},
        {"—", "", ""}, {"Sign Out\u2026", "", "signOut:"}, {"—", "", ""},
        {"Quit Tallyforge", keys("Ctrl+Q"), "terminate:"}};
    // New Window is expected without keys: its chord meets New Folder's, and with Shift added it
    // meets New Page's.
    const std::vector<Row> file{{"New To-Do", keys("Ctrl+N"), "newTask:"},
        {"New Page", keys("Ctrl+Alt+Shift+N"), "newPage:"}, {"New List", keys("Ctrl+Shift+N"), "newList:"},
        {"New Folder", keys("Ctrl+Alt+N"), "newFolder:"}, {"New Window", "", "newWindow:"},
        {"—", "", ""}, {"Share List\u2026", keys("Ctrl+Shift+S"), "shareList:"},
        {"Copy List as Text", "", "copyListAsText:"}, {"Download a Backup\u2026", "", "downloadBackup:"},
        {"Export\u2026", "", "exportData:"}, {"Import\u2026", "", "importData:"},
        {"Import from Reminders", "", "importReminders:"}, {"—", "", ""}, {"Sync Now", keys("Ctrl+R"), "syncNow:"},
        {"—", "", ""}, {"Close Window", keys("Ctrl+W"), "performClose:"}};
    const std::vector<Row> edit{{"Undo", keys("Ctrl+Z"), "undo:"}, {"Redo", keys("Ctrl+Shift+Z"), "redo:"},
        {"—", "", ""}, {"Cut", keys("Ctrl+X"), "cut:"}, {"Copy", keys("Ctrl+C"), "copy:"},
        {"Paste", keys("Ctrl+V"), "paste:"}, {"Delete", "", "delete:"}, {"Select All", keys("Ctrl+A"), "selectAll:"},
        {"—", "", ""}, {"Find", keys("Ctrl+F"), "focusSearch:"}, {"Command Bar\u2026", keys("Ctrl+K"), "showCommandBar:"},
        {"Join with Invite Link\u2026", "", "joinWithLink:"}};
    const std::vector<Row> task{{"Complete", keys("Ctrl+D"), "toggleCompleted:"},
        {"Star", keys("Ctrl+S"), "toggleStarred:"}, {"Edit Title", "", "editTitle:"},
        {"Show History", "", "showTaskHistory:"}, {"Due Today", keys("Ctrl+Alt+T"), "dueToday:"},
        {"Due Tomorrow", keys("Ctrl+Alt+Y"), "dueTomorrow:"}, {"Remove Due Date", keys("Ctrl+Alt+0"), "removeDueDate:"},
        {"—", "", ""}, {"Delete To-Do", keys("Ctrl+Backspace"), "deleteTasks:"}};
    // The sort choices appear indented below "Sort List", which has neither keys nor a selector of
    // its own.
    const std::vector<Row> view{{"Show Completed To-Dos", keys("Ctrl+Shift+H"), "toggleShowCompleted:"},
        {"Sort List", "", ""}, {"  Shared Order", "", "setSort:"}, {"  Alphabetically", "", "setSort:"},
        {"  Newest First", "", "setSort:"}, {"  My Own Order", "", "setSort:"},
        {"Sort Lists A\u2013Z", "", "sortListsAlphabetically:"}, {"—", "", ""},
        {"Back", keys("Ctrl+["), "goBack:"}, {"Forward", keys("Ctrl+]"), "goForward:"}, {"—", "", ""},
        {"Inbox", keys("Ctrl+1"), "goToSmartList:"}, {"Assigned to me", keys("Ctrl+2"), "goToSmartList:"},
        {"Starred", keys("Ctrl+3"), "goToSmartList:"}, {"Today", keys("Ctrl+4"), "goToSmartList:"},
        {"Tomorrow", keys("Ctrl+5"), "goToSmartList:"}, {"—", "", ""},
        {"Toggle Sidebar", keys("Ctrl+Alt+S"), "toggleSidebar:"},
        {"Enter Full Screen", keys("F11"), "toggleFullScreen:"}};
    const std::vector<Row> window{{"Minimize", keys("Ctrl+M"), "performMiniaturize:"},
        {"Zoom", "", "performZoom:"}, {"—", "", ""}, {"Tallyforge", keys("Ctrl+0"), "showMainWindow:"}};
    const std::vector<Row> help{{"Keyboard Shortcuts", keys("Ctrl+/"), "showKeyboardShortcuts:"},
        {"Quick Add Tips", "", "showQuickAddTips:"}, {"—", "", ""},
        {"Send Diagnostic Report\u2026", "", "sendDiagnosticReport:"}};

    // Both settings are compared with the same lists for the other six menus, which shows that an
    // updater changes the application menu alone.
    for (const bool updater : {false, true}) {
        SCOPED_TRACE(updater ? "with an updater" : "without an updater");
        const auto bar = menu(updater);
        std::vector<QString> titles;
        for (const QMenu* m : bar->menus()) {
            titles.push_back(m->title());
        }
        EXPECT_EQ(titles, (std::vector<QString>{"Tallyforge", "File", "Edit", "To-Do", "View", "Window", "Help"}));
        std::vector<Row> expectedApplication = application;
        if (updater) {
            // Position 1 is right after the About row, where the table has the updater's item.
            expectedApplication.insert(expectedApplication.begin() + 1,
                {"Check for Updates\u2026", "", "checkForUpdates:"});
        }
        const std::vector<const std::vector<Row>*> expected{&expectedApplication, &file, &edit, &task, &view, &window,
            &help};
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(rowsOf(bar->menus()[i]), *expected[i]) << titles[i].toStdString();
        }
    }
}

// The items come back in menu order, so the lists check the order of the choices as well as the
// values they carry.
TEST_F(MainMenuTest, SortChoicesCarryTheirWordsAndPlacesTheirTags)
{
    const auto bar = menu();
    QStringList words;
    for (const QAction* item : bar->items(QStringLiteral("setSort:"))) {
        words << ActionRouter::representedObject(item).toString();
        EXPECT_TRUE(item->shortcut().isEmpty());
    }
    EXPECT_EQ(words, (QStringList{"shared", "alpha", "recent", "manual"}));
    std::vector<int> tags;
    for (const QAction* item : bar->items(QStringLiteral("goToSmartList:"))) {
        tags.push_back(ActionRouter::tag(item));
    }
    EXPECT_EQ(tags, (std::vector<int>{0, 1, 2, 3, 4}));
}

// Every chord reaches exactly one item: the key alone says which action runs.
TEST_F(MainMenuTest, NearChordsReachDifferentActions)
{
    const auto bar = menu(true);
    struct Case {
        const char* chord;
        const char* selector;
    };
    // The groups keep the letter and vary the modifiers: N alone has four variants, and each must
    // lead to its own selector.
    const Case cases[] = {
        {"Ctrl+N", "newTask:"}, {"Ctrl+Shift+N", "newList:"}, {"Ctrl+Alt+N", "newFolder:"},
        {"Ctrl+Alt+Shift+N", "newPage:"},
        {"Ctrl+S", "toggleStarred:"}, {"Ctrl+Shift+S", "shareList:"}, {"Ctrl+Alt+S", "toggleSidebar:"},
        {"Ctrl+F", "focusSearch:"}, {"Ctrl+K", "showCommandBar:"}, {"F11", "toggleFullScreen:"},
        {"Ctrl+Shift+H", "toggleShowCompleted:"},
        {"Ctrl+0", "showMainWindow:"}, {"Ctrl+Alt+0", "removeDueDate:"}, {"Ctrl+Backspace", "deleteTasks:"},
    };
    std::vector<QAction*> all;
    // Only the menus' direct items are gathered. The sort choices one level down are left out,
    // which loses nothing because the case above finds them without shortcuts.
    for (QMenu* m : bar->menus()) {
        for (QAction* item : m->actions()) {
            all.push_back(item);
        }
    }
    for (const Case& c : cases) {
        const QKeySequence chord = QKeySequence::fromString(QString::fromLatin1(c.chord));
        QStringList reached;
        // The search does not stop at the first match, so a chord held by two items yields two
        // selectors and fails the comparison.
        for (const QAction* item : all) {
            if (item->shortcut() == chord) {
                reached << ActionRouter::selector(item);
            }
        }
        EXPECT_EQ(reached, QStringList{QString::fromLatin1(c.selector)}) << c.chord;
    }
}

// The Super key belongs to the desktop, and one chord runs one item; what
// only hides programs on another desktop is not offered at all.
TEST_F(MainMenuTest, EveryShortcutIsOneChordWithoutMeta)
{
    const auto bar = menu(true);
    std::map<QString, QString> byChord;
    // A std::function so that it can call itself for the sort submenu, whose own action is skipped
    // once its items have been visited.
    std::function<void(const QMenu*)> walk = [&](const QMenu* m) {
        for (const QAction* item : m->actions()) {
            if (item->menu()) {
                walk(item->menu());
                continue;
            }
            const QString selector = ActionRouter::selector(item);
            EXPECT_FALSE(selector == "hide:" || selector == "hideOtherApplications:"
                || selector == "unhideAllApplications:" || selector == "arrangeInFront:")
                << selector.toStdString();
            // shortcuts() also returns any alternative chords an item may have, which shortcut()
            // would hide.
            for (const QKeySequence& chord : item->shortcuts()) {
                const QString text = chord.toString(QKeySequence::PortableText);
                // Qt reports the Super key as MetaModifier on this desktop.
                EXPECT_FALSE(chord[0].keyboardModifiers() & Qt::MetaModifier) << selector.toStdString() << " "
                                                                              << text.toStdString();
                // emplace() leaves an existing entry alone, so on a clash `at` still holds the
                // first owner and the message can name both.
                const auto [at, fresh] = byChord.emplace(text, selector);
                EXPECT_TRUE(fresh) << text.toStdString() << " runs " << at->second.toStdString() << " and "
                                   << selector.toStdString();
            }
        }
    };
    for (const QMenu* m : bar->menus()) {
        walk(m);
    }
    // By menu, from Tallyforge to Help: 2 + 7 + 8 + 6 + 10 + 2 + 1 = 36. Adding or removing a
    // shortcut in the tables means changing this number.
    EXPECT_EQ(byChord.size(), 36U);
}

TEST_F(MainMenuTest, KeysOnTheMainWindowRunTheAnswerOfTheNearestResponder)
{
    auto model = primary();
    const auto bar = menu();
    auto window = shownWindow(*model, *bar);
    // One stand-in on the focused view, nearer than the window's own
    // controller, takes them.
    Answering panes{{QStringLiteral("focusSearch:"), QStringLiteral("showCommandBar:"),
        QStringLiteral("deleteTasks:"), QStringLiteral("goToSmartList:"), QStringLiteral("toggleStarred:")}};
    QWidget* list = window->window()->centralWidget();
    router.attach(list, &panes);
    list->setFocus();

    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* selector;
        // -2 marks the case that the application delegate must answer; -1 is already taken for a
        // call without a sender.
        int tag;
    };
    const Case cases[] = {
        {Qt::Key_F, Qt::ControlModifier, "focusSearch:", 0},
        {Qt::Key_K, Qt::ControlModifier, "showCommandBar:", 0},
        {Qt::Key_S, Qt::ControlModifier, "toggleStarred:", 0},
        {Qt::Key_Backspace, Qt::ControlModifier, "deleteTasks:", 0},
        {Qt::Key_1, Qt::ControlModifier, "goToSmartList:", 0},
        {Qt::Key_5, Qt::ControlModifier, "goToSmartList:", 4},
        {Qt::Key_0, Qt::ControlModifier, "showMainWindow:", -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        // Both recorders start empty in each round, so the comparison also shows that one key
        // press ran the item exactly once.
        panes.performed.clear();
        panes.tags.clear();
        delegate.performed.clear();
        QTest::keyClick(window->window(), c.key, c.modifiers);
        if (c.tag == -2) {
            EXPECT_EQ(delegate.performed, QStringList{QString::fromLatin1(c.selector)});
        } else {
            EXPECT_EQ(panes.performed, QStringList{QString::fromLatin1(c.selector)});
            EXPECT_EQ(panes.tags, std::vector<int>{c.tag});
        }
    }

    // Ctrl+Alt+S: the window's own controller folds the sidebar away.
    ASSERT_FALSE(window->split().isCollapsed(app::MainWindowController::sidebarPane));
    QTest::keyClick(window->window(), Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    // A second passes on the fixture's clock before the pane is looked at, so the case does not
    // wait in real time.
    clock.advance(std::chrono::seconds(1));
    drainEvents();
    EXPECT_TRUE(window->split().isCollapsed(app::MainWindowController::sidebarPane));
}

TEST_F(MainMenuTest, InATextFieldCtrlBackspaceDeletesAWordAndNoToDo)
{
    auto model = primary();
    const auto bar = menu();
    auto window = shownWindow(*model, *bar);
    Answering panes{{QStringLiteral("deleteTasks:")}};
    router.attach(window->window()->centralWidget(), &panes);
    auto* field = new QLineEdit(window->window()->centralWidget());
    field->show();
    field->setText(QStringLiteral("buy oat milk"));
    field->setFocus();
    // Puts the cursor at the end without selecting, so Ctrl+Backspace removes the last word: "buy
    // oat milk" becomes "buy oat " with its trailing space.
    field->end(false);
    QTest::keyClick(field, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("buy oat "));
    // A focused line edit claims its own editing keys before Qt looks for a shortcut, so Delete
    // To-Do must not have run.
    EXPECT_TRUE(panes.performed.empty());

    // The window's own chords still work from inside the field.
    Answering commands{{QStringLiteral("showCommandBar:"), QStringLiteral("focusSearch:"),
        QStringLiteral("toggleStarred:"), QStringLiteral("goToSmartList:")}};
    router.attach(window->window()->centralWidget(), &commands);
    for (const Qt::Key key : {Qt::Key_K, Qt::Key_F, Qt::Key_S, Qt::Key_1}) {
        QTest::keyClick(field, key, Qt::ControlModifier);
    }
    // The four presses add up in one list, which checks their order and that none of them ran
    // twice.
    EXPECT_EQ(commands.performed, (QStringList{"showCommandBar:", "focusSearch:", "toggleStarred:", "goToSmartList:"}));
    EXPECT_EQ(field->text(), QStringLiteral("buy oat "));
}

TEST_F(MainMenuTest, TheEditMenuServesTheFocusedTextField)
{
    auto model = primary();
    const auto bar = menu();
    auto window = shownWindow(*model, *bar);
    auto* field = new QLineEdit(window->window()->centralWidget());
    field->show();
    field->setFocus();
    // Index 2 is Edit, counted in bar order from the application menu at 0.
    QMenu* edit = bar->menus()[2];

    // The enabled state is worked out at validation and does not follow the field by itself, so
    // this is repeated after each change. Skipping it would leave an item in its old state, and a
    // disabled action does nothing when triggered.
    router.validateMenu(edit, window->window());
    EXPECT_FALSE(only(*bar, "selectAll:")->isEnabled()) << "nothing to select";
    EXPECT_FALSE(only(*bar, "undo:")->isEnabled());

    QTest::keyClicks(field, QStringLiteral("paint"));
    router.validateMenu(edit, window->window());
    EXPECT_TRUE(only(*bar, "undo:")->isEnabled());
    EXPECT_FALSE(only(*bar, "copy:")->isEnabled()) << "nothing selected";
    // Needs the validation just above: when the field was still empty, Select All was disabled.
    only(*bar, "selectAll:")->trigger();
    EXPECT_EQ(field->selectedText(), QStringLiteral("paint"));
    router.validateMenu(edit, window->window());
    ASSERT_TRUE(only(*bar, "cut:")->isEnabled());
    only(*bar, "cut:")->trigger();
    EXPECT_EQ(field->text(), QString());
    router.validateMenu(edit, window->window());
    only(*bar, "paste:")->trigger();
    EXPECT_EQ(field->text(), QStringLiteral("paint"));
    router.validateMenu(edit, window->window());
    // Takes back the paste as one step, so the field is empty again, as it was after the cut.
    only(*bar, "undo:")->trigger();
    EXPECT_EQ(field->text(), QString());
}

TEST_F(MainMenuTest, TheKeyWindowAnswersFullScreenAndClose)
{
    auto model = primary();
    const auto bar = menu();
    auto window = shownWindow(*model, *bar);
    QMainWindow* shown = window->window();
    QAction* fullScreen = only(*bar, "toggleFullScreen:");
    QMenu* view = bar->menus()[4];

    router.validateMenu(view, shown);
    // Validation sets the title as well as the enabled state, which is why the same item reads
    // "Exit Full Screen" once the window has gone full screen and the menu is validated again.
    EXPECT_EQ(ActionRouter::title(fullScreen), QStringLiteral("Enter Full Screen"));
    fullScreen->trigger();
    EXPECT_TRUE(shown->isFullScreen());
    router.validateMenu(view, shown);
    EXPECT_EQ(ActionRouter::title(fullScreen), QStringLiteral("Exit Full Screen"));
    fullScreen->trigger();
    EXPECT_FALSE(shown->isFullScreen());

    // Closing only hides the window here: the controller still holds it, so it can be asked about
    // its visibility and used for one more validation.
    QTest::keyClick(shown, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(shown->isVisible());
    router.validateMenu(bar->menus()[1], shown);
    EXPECT_FALSE(only(*bar, "performClose:")->isEnabled()) << "a closed window closes nothing";
}

TEST_F(MainMenuTest, WithoutAMainWindowOnlyTheApplicationsItemsStayEnabled)
{
    auto model = primary();
    const auto bar = menu();
    auto window = shownWindow(*model, *bar);
    // Two selections in a row leave something to go back to; "goBack:" has to be enabled in the
    // first half for its later change to mean anything.
    model->setSelection(app::Selection::search(QStringLiteral("a")));
    model->setSelection(app::Selection::search(QStringLiteral("b")));
    const char* const windowOnly[] = {"goBack:", "toggleSidebar:", "performClose:", "joinWithLink:"};

    // View holds "goBack:" and "toggleSidebar:", Edit holds "joinWithLink:" and File holds
    // "performClose:", so these three menus cover the list above.
    router.validateMenu(bar->menus()[4], window->window());
    router.validateMenu(bar->menus()[2], window->window());
    router.validateMenu(bar->menus()[1], window->window());
    for (const char* selector : windowOnly) {
        EXPECT_TRUE(only(*bar, selector)->isEnabled()) << selector << " with the main window key";
    }

    // The window still exists and is shown; only the router's idea of a key window is taken away.
    // The validation that follows names no window, unlike the one before.
    router.setKeyWindowProvider([] { return nullptr; });
    for (QMenu* m : bar->menus()) {
        router.validateMenu(m);
    }
    for (const char* selector : windowOnly) {
        EXPECT_FALSE(only(*bar, selector)->isEnabled()) << selector;
    }
    for (const char* selector : {"syncNow:", "focusSearch:", "newTask:", "newList:"}) {
        EXPECT_FALSE(only(*bar, selector)->isEnabled()) << selector;
    }
    for (const QAction* place : bar->items(QStringLiteral("goToSmartList:"))) {
        EXPECT_FALSE(place->isEnabled());
    }
    // The delegate lists this selector, so the item stays enabled without a window and its trigger
    // arrives there.
    QAction* showMain = only(*bar, "showMainWindow:");
    EXPECT_TRUE(showMain->isEnabled());
    showMain->trigger();
    EXPECT_EQ(delegate.performed, QStringList{"showMainWindow:"});
}

TEST_F(MainMenuTest, TheWindowMenuListsTheOpenWindowsWhenItOpens)
{
    // The lambda is called on the spot to build the menu. The callback inside reads the member
    // `open` at each opening, so the case can change the list after the menu is built.
    const auto bar = [this] {
        MainMenu::Options o;
        o.openWindows = [this] { return open; };
        return app::buildMainMenu(router, std::move(o));
    }();
    // Neither window is ever shown; a list given through the options is not filtered by
    // visibility.
    QWidget first;
    first.setWindowTitle(QStringLiteral("Groceries & more"));
    QWidget second;
    second.setWindowTitle(QStringLiteral("Inbox"));
    const auto listed = [&] {
        QStringList titles;
        const QList<QAction*> items = bar->windowsMenu()->actions();
        // The fixed rows Minimize, Zoom, separator and Tallyforge take positions 0 to 3, so the
        // listed windows and their separator begin at 4.
        for (qsizetype i = 4; i < items.size(); ++i) {
            titles << (items[i]->isSeparator() ? QStringLiteral("—") : items[i]->text());
        }
        return titles;
    };
    open = {&first, &second};
    // Emitting the signal is enough to run the listing, without a popup on the screen.
    emit bar->windowsMenu()->aboutToShow();
    // The "&" of the title is doubled in the item's text, so the menu displays one "&" instead of
    // underlining the next letter.
    EXPECT_EQ(listed(), (QStringList{"—", "Groceries && more", "Inbox"}));
    open = {&second};
    emit bar->windowsMenu()->aboutToShow();
    // The second opening replaces the first listing; "Groceries" is gone and there is still a
    // single separator.
    EXPECT_EQ(listed(), (QStringList{"—", "Inbox"}));
    open.clear();
    emit bar->windowsMenu()->aboutToShow();
    // With nothing open, even the separator has been removed.
    EXPECT_EQ(listed(), QStringList());
}

TEST_F(MainMenuTest, EveryMainWindowShowsTheSameBar)
{
    auto model = primary();
    const auto bar = menu();
    auto one = shownWindow(*model, *bar);
    auto two = shownWindow(*model, *bar);
    for (const app::MainWindowController* w : {one.get(), two.get()}) {
        QStringList titles;
        for (const QAction* item : w->window()->menuBar()->actions()) {
            titles << item->menu()->title();
        }
        EXPECT_EQ(titles, (QStringList{"Tallyforge", "File", "Edit", "To-Do", "View", "Window", "Help"}));
    }
    // Compares the pointers of the two File menus: equal titles could also come from copies, but
    // the windows must share one object.
    EXPECT_EQ(one->window()->menuBar()->actions()[1]->menu(), two->window()->menuBar()->actions()[1]->menu());
}

TEST_F(MainMenuTest, PicturesOfEachMenuOpenOnTheMainWindow)
{
    auto model = primary();
    const QString list = addList(*model, QStringLiteral("Groceries"));
    model->setSelection(app::Selection::list(list));
    // Set before the window is made, so that it opens on a screen of a known size.
    screens = {QRect(0, 0, 1280, 800)};
    const auto bar = menu();
    auto window = shownWindow(*model, *bar);
    window->window()->resize(1000, 640);
    const Gallery gallery(QStringLiteral("menu"));
    // The look is switched while the window stays open, so the same menus are pictured twice:
    // seven menus in two looks give 14 pictures.
    for (const char* mode : {"light", "dark"}) {
        putSetting(*model, QStringLiteral("appearance"), QString::fromLatin1(mode));
        for (QMenu* m : bar->menus()) {
            QMenuBar* menuBar = window->window()->menuBar();
            // Making the menu's action active opens the menu below the bar, as a click would, and
            // so also runs the code that hands it the window's palette.
            menuBar->setActiveAction(m->menuAction());
            drainEvents();
            ASSERT_TRUE(m->isVisible()) << m->title().toStdString();
            EXPECT_EQ(m->palette().color(QPalette::Window), window->window()->palette().color(QPalette::Window))
                << "the menu takes the window's look";
            // The window with the open menu drawn where it stands.
            QPixmap picture = window->window()->grab();
            {
                // The inner block ends the painter before the picture is saved. The menu is a
                // top-level window of its own and missing from the window's grab, so it is drawn
                // in at its position within the window.
                QPainter painter(&picture);
                painter.drawPixmap(window->window()->mapFromGlobal(m->pos()), m->grab());
            }
            const QString name = QStringLiteral("%1-%2").arg(m->title().toLower(), QString::fromLatin1(mode));
            // The earlier picture is removed first, so a failed save cannot leave an old one that
            // looks like the new result.
            QFile::remove(gallery.path(name));
            EXPECT_TRUE(picture.save(gallery.path(name)));
            // The menu is hidden and the bar's active action cleared, so the next menu starts from
            // a closed bar.
            m->hide();
            menuBar->setActiveAction(nullptr);
            drainEvents();
        }
    }
}

} // namespace
} // namespace tf::testing
