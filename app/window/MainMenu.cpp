/*
 * Builds one set of menus from static tables and lends it to every window that asks. The
 * constructor walks the tables in bar order, turns each row into a routed item with a selector,
 * and passes its keys through a set of chords already taken, so table order decides which item
 * keeps a disputed chord. The menus belong to this object, not to a window, which lets several
 * bars show the same ones. The list of open windows is the one part rebuilt later, each time the
 * Window menu opens.
 */
#include "app/window/MainMenu.h"

#include "kit/actions/ActionRouter.h"
#include "kit/actions/KeyChord.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace tf::app {

namespace {

using kit::KeyChord::Mask;

constexpr unsigned command = Mask::command;
constexpr unsigned commandShift = Mask::command | Mask::shift;
constexpr unsigned commandControl = Mask::command | Mask::control;
constexpr unsigned commandOption = Mask::command | Mask::option;
constexpr unsigned commandOptionControl = Mask::command | Mask::option | Mask::control;

// One row of a menu's table; a row without a title is a separator. Titles
// are translated, except where `asIs` is set.
struct Row {
    const char* title = nullptr;
    // An empty key leaves the item without a shortcut, whatever the mask says.
    const char* key = "";
    unsigned mask = command;
    const char* selector = "";
    bool updaterOnly = false;
    // The desktop's own key where it has one for the item ("F11").
    const char* desktopKey = nullptr;
};

const Row separator{};

// Only marks the literal for extraction and leaves it unchanged; the lookup happens at run time in
// translated(). Both must name the same "MainMenu" context, or the lookup finds nothing and the
// English text stays.
#define TF_ITEM(text) QT_TRANSLATE_NOOP("MainMenu", text)

const Row applicationRows[] = {
    {TF_ITEM("About Tallyforge"), "", command, "orderFrontStandardAboutPanel:"},
    {TF_ITEM("Check for Updates\u2026"), "", command, "checkForUpdates:", true},
    {TF_ITEM("Install Command Line Tool\u2026"), "", command, "installCommandLineTool:"},
    separator,
    {TF_ITEM("Settings\u2026"), ",", command, "showSettings:"},
    {TF_ITEM("Change Picture\u2026"), "", command, "changePicture:"},
    separator,
    {TF_ITEM("Sign Out\u2026"), "", command, "signOut:"},
    // Hiding programs has no meaning on this desktop: no Hide items.
    separator,
    {TF_ITEM("Quit Tallyforge"), "q", command, "terminate:"},
};

// Order matters for the N chords. New Page takes Ctrl+Alt+Shift+N and New Folder takes Ctrl+Alt+N;
// New Window then asks for Ctrl+Alt+N, tries it with Shift, finds New Page there and ends up
// without a shortcut.
const Row fileRows[] = {
    {TF_ITEM("New To-Do"), "n", command, "newTask:"},
    {TF_ITEM("New Page"), "n", commandOptionControl, "newPage:"},
    {TF_ITEM("New List"), "n", commandShift, "newList:"},
    {TF_ITEM("New Folder"), "n", commandOption, "newFolder:"},
    {TF_ITEM("New Window"), "n", commandControl, "newWindow:"},
    separator,
    {TF_ITEM("Share List\u2026"), "s", commandShift, "shareList:"},
    {TF_ITEM("Copy List as Text"), "", command, "copyListAsText:"},
    {TF_ITEM("Download a Backup\u2026"), "", command, "downloadBackup:"},
    {TF_ITEM("Export\u2026"), "", command, "exportData:"},
    {TF_ITEM("Import\u2026"), "", command, "importData:"},
    {TF_ITEM("Import from Reminders"), "", command, "importReminders:"},
    separator,
    {TF_ITEM("Sync Now"), "r", command, "syncNow:"},
    separator,
    {TF_ITEM("Close Window"), "w", command, "performClose:"},
};

// The capital "Z" carries the Shift: Redo comes out as Ctrl+Shift+Z although its mask is Command
// alone.
const Row editRows[] = {
    {TF_ITEM("Undo"), "z", command, "undo:"},
    {TF_ITEM("Redo"), "Z", command, "redo:"},
    separator,
    {TF_ITEM("Cut"), "x", command, "cut:"},
    {TF_ITEM("Copy"), "c", command, "copy:"},
    {TF_ITEM("Paste"), "v", command, "paste:"},
    {TF_ITEM("Delete"), "", command, "delete:"},
    {TF_ITEM("Select All"), "a", command, "selectAll:"},
    separator,
    {TF_ITEM("Find"), "f", command, "focusSearch:"},
    {TF_ITEM("Command Bar\u2026"), "k", command, "showCommandBar:"},
    {TF_ITEM("Join with Invite Link\u2026"), "", command, "joinWithLink:"},
};

// "\b" stands for the Backspace key, so Delete To-Do is Ctrl+Backspace.
const Row taskRows[] = {
    {TF_ITEM("Complete"), "d", command, "toggleCompleted:"},
    {TF_ITEM("Star"), "s", command, "toggleStarred:"},
    {TF_ITEM("Edit Title"), "", command, "editTitle:"},
    {TF_ITEM("Show History"), "", command, "showTaskHistory:"},
    {TF_ITEM("Due Today"), "t", commandOption, "dueToday:"},
    {TF_ITEM("Due Tomorrow"), "y", commandOption, "dueTomorrow:"},
    {TF_ITEM("Remove Due Date"), "0", commandOption, "removeDueDate:"},
    separator,
    {TF_ITEM("Delete To-Do"), "\b", command, "deleteTasks:"},
};

// The View table is cut in three because the sort submenu and the places between the parts need a
// represented object or a tag, which a Row cannot hold.
const Row viewRowsBeforeSort[] = {
    {TF_ITEM("Show Completed To-Dos"), "h", commandShift, "toggleShowCompleted:"},
};

const Row viewRowsAfterSort[] = {
    {TF_ITEM("Sort Lists A\u2013Z"), "", command, "sortListsAlphabetically:"},
    separator,
    {TF_ITEM("Back"), "[", command, "goBack:"},
    {TF_ITEM("Forward"), "]", command, "goForward:"},
};

// For full screen the desktop key wins over "f" and its mask, so the item gets F11 and takes no
// Ctrl+Alt chord.
const Row viewRowsAfterPlaces[] = {
    separator,
    {TF_ITEM("Toggle Sidebar"), "s", commandControl, "toggleSidebar:"},
    {TF_ITEM("Enter Full Screen"), "f", commandControl, "toggleFullScreen:", false, "F11"},
};

const Row windowRows[] = {
    {TF_ITEM("Minimize"), "m", command, "performMiniaturize:"},
    {TF_ITEM("Zoom"), "", command, "performZoom:"},
    separator,
    // The main window's own name, as it stands.
    {"Tallyforge", "0", command, "showMainWindow:"},
    // Nor is there a Bring All to Front.
};

const Row helpRows[] = {
    {TF_ITEM("Keyboard Shortcuts"), "/", command, "showKeyboardShortcuts:"},
    {TF_ITEM("Quick Add Tips"), "", command, "showQuickAddTips:"},
    separator,
    {TF_ITEM("Send Diagnostic Report\u2026"), "", command, "sendDiagnosticReport:"},
};

#undef TF_ITEM

// The sort choices and the places: titles as they stand.
struct SortChoice {
    const char* title;
    // The four choices share the selector "setSort:", so this word, stored on the item as its
    // represented object, is what tells them apart.
    const char* word;
};
const SortChoice sortChoices[] = {
    {"Shared Order", "shared"}, {"Alphabetically", "alpha"}, {"Newest First", "recent"}, {"My Own Order", "manual"}};
// The position is both the item's tag and, plus one, its digit: "Today" is at 3, so it has tag 3
// and Ctrl+4. Moving an entry changes both, and the loop in build() counts to five, so the length
// must match it.
const char* const places[] = {"Inbox", "Assigned to me", "Starred", "Today", "Tomorrow"};

// Gives the title back unchanged when no translation is installed for it.
QString translated(const char* title)
{
    return QCoreApplication::translate("MainMenu", title);
}

QKeySequence keysOf(const Row& row)
{
    if (row.desktopKey) {
        return QKeySequence::fromString(QString::fromLatin1(row.desktopKey), QKeySequence::PortableText);
    }
    return kit::KeyChord::sequence(QString::fromLatin1(row.key), row.mask);
}

} // namespace

MainMenu::MainMenu(kit::ActionRouter& router, Options options, QObject* parent)
    : QObject(parent), router_(router), options_(std::move(options))
{
    build();
}

// Defined here because the header only declares QMenu, and destroying the owned menus needs the
// complete type.
MainMenu::~MainMenu() = default;

QMenu* MainMenu::makeMenu()
{
    // The menus have no parent, and a menu bar does not take ownership of a menu added to it. They
    // therefore live as long as this object and survive the windows that show them.
    owned_.push_back(std::make_unique<QMenu>());
    QMenu* menu = owned_.back().get();
    // Shared by every window, the menus take the look of the one they open
    // in (a window may be dark while the desktop is light).
    connect(menu, &QMenu::aboutToShow, this, [menu] {
        // With no active window the menu keeps the palette it had.
        if (const QWidget* window = QApplication::activeWindow()) {
            menu->setPalette(window->palette());
        }
    });
    return menu;
}

QMenu* MainMenu::addMenu(const char* title)
{
    QMenu* menu = makeMenu();
    // The menus' own titles are used as they stand.
    menu->setTitle(QString::fromUtf8(title));
    menu->menuAction()->setIconText(QString::fromUtf8(title));
    router_.watch(menu);
    // Only menus of the bar are listed here. A submenu made with makeMenu() alone is owned but
    // stays out, and items() reaches it through its parent menu.
    menus_.push_back(menu);
    return menu;
}

// Two table chords can meet in one Linux chord (Command Option and Command
// Control both hold Ctrl+Alt): the later item in menu order adds Shift, and
// one that still meets an earlier chord goes without.
QKeySequence MainMenu::claim(QKeySequence keys)
{
    // Empty keys must not enter the set: the second item without a shortcut would count as a clash
    // and the code below would read a first chord that does not exist.
    if (keys.isEmpty()) {
        return keys;
    }
    if (claimed_.count(keys)) {
        // Only the first chord of the sequence is carried over. A chord that already holds Shift
        // comes out the same, fails the next test and leaves its item without a shortcut.
        keys = QKeySequence(QKeyCombination(keys[0].keyboardModifiers() | Qt::ShiftModifier, keys[0].key()));
    }
    if (claimed_.count(keys)) {
        return {};
    }
    claimed_.insert(keys);
    return keys;
}

void MainMenu::build()
{
    const auto add = [this](QMenu* menu, const auto& rows) {
        for (const Row& row : rows) {
            if (!row.title) {
                menu->addSeparator();
            } else if (!row.updaterOnly || options_.updater) {
                // Keys are claimed only for rows that are really added, so a row skipped for want
                // of an updater takes no chord from a later one.
                router_.addItem(menu, translated(row.title), QString::fromLatin1(row.selector), claim(keysOf(row)));
            }
        }
    };
    add(addMenu("Tallyforge"), applicationRows);
    add(addMenu("File"), fileRows);
    add(addMenu("Edit"), editRows);
    add(addMenu("To-Do"), taskRows);

    QMenu* view = addMenu("View");
    add(view, viewRowsBeforeSort);
    // Built with makeMenu() so that it does not become a menu of the bar; it must therefore be
    // given to the router here, as addMenu() does for the others.
    QMenu* sort = makeMenu();
    sort->setTitle(QStringLiteral("Sort List"));
    router_.watch(sort);
    for (const SortChoice& choice : sortChoices) {
        QAction* item = router_.addItem(sort, QString::fromUtf8(choice.title), QStringLiteral("setSort:"));
        item->setCheckable(true);
        kit::ActionRouter::setRepresentedObject(item, QString::fromLatin1(choice.word));
    }
    view->addMenu(sort);
    add(view, viewRowsAfterSort);
    view->addSeparator();
    for (int i = 0; i < 5; ++i) {
        QAction* item = router_.addItem(view, QString::fromUtf8(places[i]), QStringLiteral("goToSmartList:"),
            claim(kit::KeyChord::sequence(QString::number(i + 1))));
        kit::ActionRouter::setTag(item, i);
    }
    add(view, viewRowsAfterPlaces);

    windowsMenu_ = addMenu("Window");
    add(windowsMenu_, windowRows);
    connect(windowsMenu_, &QMenu::aboutToShow, this, &MainMenu::listWindows);
    add(addMenu("Help"), helpRows);
}

std::vector<QAction*> MainMenu::items(const QString& selector) const
{
    std::vector<QAction*> found;
    // A std::function, because the walk calls itself for submenus. Going depth first puts a
    // submenu's items at the place where the submenu stands.
    std::function<void(const QMenu*)> walk = [&](const QMenu* menu) {
        for (QAction* item : menu->actions()) {
            if (item->menu()) {
                walk(item->menu());
            } else if (kit::ActionRouter::selector(item) == selector) {
                found.push_back(item);
            }
        }
    };
    for (const QMenu* menu : menus_) {
        walk(menu);
    }
    return found;
}

void MainMenu::install(QMainWindow& window) const
{
    QMenuBar* bar = window.menuBar();
    for (QMenu* menu : menus_) {
        bar->addMenu(menu);
    }
}

std::vector<QWidget*> MainMenu::openWindows() const
{
    // A list from the options is taken as it is; the visibility and title tests below apply only
    // to Qt's own list.
    if (options_.openWindows) {
        return options_.openWindows();
    }
    std::vector<QWidget*> open;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // Menus are top-level widgets with titles too, so an open one would pass the other tests
        // and has to be ruled out by type.
        if (widget->isWindow() && widget->isVisible() && !widget->windowTitle().isEmpty()
            && !qobject_cast<QMenu*>(widget)) {
            open.push_back(widget);
        }
    }
    return open;
}

void MainMenu::listWindows()
{
    // Deleting an action also takes it out of the menu. The pointer is null if something else
    // deleted the action first, and deleting null does nothing.
    for (const QPointer<QAction>& item : windowItems_) {
        delete item.data();
    }
    windowItems_.clear();
    const std::vector<QWidget*> open = openWindows();
    if (open.empty()) {
        return;
    }
    // The separator is remembered along with the items, so the next listing removes it as well;
    // with no windows open, none is left dangling at the end of the menu.
    windowItems_.emplace_back(windowsMenu_->addSeparator());
    QWidget* active = QApplication::activeWindow();
    for (QWidget* window : open) {
        auto* item = new QAction(windowsMenu_);
        // A window's title may hold a list's name: "&" is no mnemonic.
        item->setText(QString(window->windowTitle()).replace(QLatin1Char('&'), QStringLiteral("&&")));
        item->setCheckable(true);
        item->setChecked(window == active);
        // The window is the connection's context, so the connection ends when the window is
        // destroyed. showNormal() comes first because raising a minimized window does not restore
        // it.
        connect(item, &QAction::triggered, window, [window = QPointer<QWidget>(window)] {
            if (window) {
                window->showNormal();
                window->raise();
                window->activateWindow();
            }
        });
        windowsMenu_->addAction(item);
        windowItems_.emplace_back(item);
    }
}

std::unique_ptr<MainMenu> buildMainMenu(kit::ActionRouter& router, MainMenu::Options options)
{
    return std::make_unique<MainMenu>(router, std::move(options));
}

} // namespace tf::app
