/*
 * Builds the main window, a split of sidebar, task list and detail pane over one AppModel, and
 * keeps it in step with that model. Commands mostly change the model or call a pane; the model's
 * signals then come back to slots here that redraw the title, palette, navigation buttons and
 * detail pane from its current state. Frame and split are read from the settings during
 * construction but written only after the first showWindow, so sizes set while building never
 * replace the kept ones. Menu commands arrive as selectors through handles, validate and perform,
 * which must agree on who answers each.
 */
#include "app/window/MainWindowController.h"

#include "app/window/WarmActivityFeed.h"

#include "app/detail/card/TaskDetailViewController.h"
#include "app/history/HistoryPanel.h"
#include "app/history/HistoryWindowController.h"
#include "app/shell/AppModel.h"
#include "app/shell/PaneHost.h"
#include "app/shell/SelectionHistory.h"
#include "app/shell/ThemeColor.h"
#include "app/sharing/SharingWindowController.h"
#include "app/sidebar/SidebarViewController.h"
#include "app/tasks/commands/TaskActions.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/tasks/list/TaskTableView.h"
#include "app/tasks/TaskLinks.h"
#include "app/window/SyncStatusIcon.h"
#include "app/window/ThemedSplitView.h"
#include "app/window/WindowPlacement.h"
#include "core/store/Store.h"
#include "kit/actions/ActionRouter.h"
#include "kit/actions/SplitController.h"
#include "kit/desktop/ApplicationPalette.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>

namespace tf::app {

// The order of the steps matters: the split needs the window, placing the frame restores the
// split, and the later steps use the panes. An automation option that is given wins; otherwise the
// mere presence of TF_SNAPSHOT, even empty, turns it on. Automation uses a fixed frame, saves and
// restores nothing, and does not animate. It is read from options_, so that member has to be
// declared before automation_.
MainWindowController::MainWindowController(AppModel& model, Options options, QObject* parent)
    : QObject(parent), model_(model), options_(std::move(options)),
      automation_(options_.automation.value_or(qEnvironmentVariableIsSet("TF_SNAPSHOT")))
{
    // From here on the settings pointer is used without a check.
    if (!options_.settings) {
        options_.settings = &model_.defaults();
    }
    buildWindow();
    buildSplit();
    placeFrame();
    buildToolbar();
    buildActivity();
    wireHistory();
    applyTheme();
    connect(&model_, &AppModel::storeDidChange, this, &MainWindowController::applyTheme);
    syncStatusChanged();
    tasks_->setSidebarShownCallback([self = QPointer<MainWindowController>(this)](bool shown) {
        if (self) {
            self->placeNavigation(shown);
        }
    });
    // Connected before the selection is restored, so the slots hear of that change. The direct
    // calls around it draw the first state even when nothing changes and no signal comes.
    observeModel();
    installToast();
    taskSelectionChanged();
    restoreSelection();
    selectionChanged();
    // Last, when every pane that commands can be handed to exists.
    if (options_.router) {
        options_.router->attach(window_, this);
    }
}

// The filter comes off first, so that events sent while the window is torn down do not reach a
// controller that is itself being destroyed. Deleting the window also deletes the split view, its
// central widget.
MainWindowController::~MainWindowController()
{
    if (window_) {
        window_->removeEventFilter(this);
        delete window_;
    }
}

// Gives null when the widget's host is some other kind of object, so callers have to check.
MainWindowController* MainWindowController::of(const QWidget* window)
{
    return qobject_cast<MainWindowController*>(PaneHost::hostObject(window));
}

void MainWindowController::buildWindow()
{
    window_ = new QMainWindow;
    window_->setObjectName(QStringLiteral("MainWindow"));
    PaneHost::attach(window_, this);
    window_->setWindowTitle(tr("Tallyforge"));
    window_->setMinimumSize(WindowPlacement::minimumSize);
    window_->resize(1180, 760);
    window_->installEventFilter(this);
}

void MainWindowController::buildSplit()
{
    splitView_ = new ThemedSplitView;
    split_ = new kit::SplitController(splitView_, model_.clock(), this);
    statusIcon_ = new SyncStatusIcon(model_.clock(), [this] { return reduceMotion(); });
    sidebar_ = new SidebarViewController(model_);
    sidebar_->setHeaderAccessory(statusIcon_);
    sidebar_->setRouter(options_.router);
    // Every way to share from this window opens the one sharing window of its target.
    sidebar_->setSharingOpener([this](const ShareTarget& target) { SharingWindowController::show(model_, target); });
    tasks_ = new TaskListViewController(model_, {nullptr, options_.router, options_.windowIsActive});
    detail_ = new TaskDetailViewController(model_);
    detail_->setRouter(options_.router);
    detail_->hooks.copyLink = [this](const TaskRecord& task) { TaskLinks::copyTaskLinks({task}, model_); };
    sidebar_->resize(sidebarWidth, 760);
    // Narrowest and widest are equal, which pins the sidebar while the window is built; the first
    // showWindow raises the upper limit.
    split_->addPane(sidebar_, {sidebarWidth, sidebarWidth, true, false, false});
    split_->addPane(tasks_, {listNarrowest, QWIDGETSIZE_MAX, false, true, false});
    split_->addPane(detail_, {detailNarrowest, detailWidest, true, false, true});
    window_->setCentralWidget(splitView_);
    // Fires during construction as well as on a drag; saveSplit itself decides whether the sizes
    // are worth keeping.
    connect(split_, &kit::SplitController::layoutChanged, this, [this] {
        updateTrackingSeparator();
        saveSplit();
    });
}

// Sets the frame before the window is shown. A kept frame is grown to the minimum size in each
// direction on its own, so one too narrow but tall enough only gets wider, and is then fitted to
// the present screens. Without a usable one the first size is centred on the primary screen.
void MainWindowController::placeFrame()
{
    const std::vector<QRect> areas = screenAreas();
    // The first area counts as the primary screen, so a screenAreas option must list that one
    // first.
    const std::optional<QRect> primary = areas.empty() ? std::nullopt : std::optional<QRect>(areas.front());
    if (automation_) {
        window_->setGeometry(WindowPlacement::centred(WindowPlacement::automationSize, primary));
        needsDefaultSidebarWidth_ = true;
        return;
    }
    QSettings& settings = *options_.settings;
    // A missing or unreadable value becomes a null rectangle, which the next test turns down.
    const QRect saved = settings.value(frameKey).toRect();
    if (saved.isValid() && !saved.isEmpty()) {
        const QRect frame(saved.topLeft(), saved.size().expandedTo(WindowPlacement::minimumSize));
        window_->setGeometry(WindowPlacement::ontoScreens(frame, areas, primary));
    } else {
        window_->setGeometry(WindowPlacement::centred(WindowPlacement::firstSize(primary), primary));
    }
    needsDefaultSidebarWidth_ = !settings.contains(splitKey);
    if (!needsDefaultSidebarWidth_) {
        // Kept as a member because showWindow restores it a second time, once the sidebar may be
        // wider.
        savedSplit_ = settings.value(splitKey).toByteArray();
        if (!split_->restoreState(savedSplit_)) {
            // A state from another layout of panes: as on a fresh start.
            savedSplit_.clear();
            needsDefaultSidebarWidth_ = true;
        }
    }
}

// The free area of each screen, the primary one in front and not repeated. Empty when there is no
// primary screen, and placeFrame then passes on no primary area.
std::vector<QRect> MainWindowController::screenAreas() const
{
    if (options_.screenAreas) {
        return options_.screenAreas();
    }
    std::vector<QRect> areas;
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        areas.push_back(primary->availableGeometry());
        for (QScreen* screen : QGuiApplication::screens()) {
            if (screen != primary) {
                areas.push_back(screen->availableGeometry());
            }
        }
    }
    return areas;
}

// Later calls only bring the window to the front; the sizes are settled on the first.
void MainWindowController::showWindow()
{
    window_->show();
    window_->raise();
    window_->activateWindow();
    if (shownOnce_) {
        return;
    }
    // Set after show, so the move and resize events of the first showing do not save a frame, and
    // before the split is laid out below.
    shownOnce_ = true;
    // The limits have to be widened before the state is restored. In placeFrame the sidebar was
    // still held at sidebarWidth, so a wider kept sidebar could not come back there. The state
    // comes from savedSplit_ and not from the settings, which a layout change in between may
    // already have rewritten.
    split_->setThickness(sidebarPane, sidebarWidth, sidebarWidestAfterShow);
    if (needsDefaultSidebarWidth_) {
        split_->setThicknessNow(sidebarPane, sidebarWidth);
    } else {
        split_->restoreState(savedSplit_);
    }
    needsDefaultSidebarWidth_ = false;
    // The kept sizes may have had the detail open; it follows the selection.
    split_->setCollapsed(detailPane, model_.selectedTaskIDs().size() != 1, false);
    updateTrackingSeparator();
    placeNavigation(tasks_->sidebarShowing());
}

// Keeps the geometry without the window's decorations, the same rectangle that placeFrame hands to
// setGeometry.
void MainWindowController::saveFrame()
{
    if (automation_ || !shownOnce_ || !window_->isVisible()) {
        return;
    }
    options_.settings->setValue(frameKey, window_->geometry());
}

// Sizes in the middle of an animation are passing ones; saved, they would come back as a half-open
// pane.
void MainWindowController::saveSplit()
{
    if (automation_ || !shownOnce_ || split_->isAnimating()) {
        return;
    }
    options_.settings->setValue(splitKey, split_->saveState());
}

// Only watches: the event is passed on to the base class, so the window still handles its own
// moves and resizes.
bool MainWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        saveFrame();
    }
    return QObject::eventFilter(watched, event);
}

void MainWindowController::observeModel()
{
    connect(&model_, &AppModel::taskSelectionDidChange, this, &MainWindowController::taskSelectionChanged);
    connect(&model_, &AppModel::syncStatusDidChange, this, &MainWindowController::syncStatusChanged);
    connect(&model_, &AppModel::selectionDidChange, this, &MainWindowController::selectionChanged);
    connect(&model_, &AppModel::storeDidChange, this, &MainWindowController::drawSubtitle);
    connect(&model_, &AppModel::showToast, this, &MainWindowController::showToast);
    connect(&model_, &AppModel::searchFor, this, &MainWindowController::searchFor);
}

void MainWindowController::installToast()
{
    // The toast shares undo_ with the undo and redo menu items, so both work on the same history.
    toast_ = new ToastView(tasks_, model_.clock(), toastBottom);
    toast_->setUndoManager(&undo_);
    toast_->setReduceMotion([this] { return reduceMotion(); });
}

// Picks what to show at the start. A new account has its selection repaired and goes no further,
// and a selection the model already has is kept. Otherwise the remembered one is tried, and then
// the Inbox.
void MainWindowController::restoreSelection()
{
    const bool newAccount = model_.startsNewAccount();
    if (newAccount) {
        model_.repairSelection();
    }
    if (model_.selection() || newAccount) {
        return;
    }
    // Automation passes over the remembered selection, so its pictures do not depend on what was
    // last open.
    if (!automation_) {
        const std::optional<Selection> last = SelectionHistory::lastSelection(*options_.settings);
        // A remembered list must still be stored: if it was deleted, or the store cannot be read,
        // the Inbox is taken. A smart list needs no such look. A remembered selection of neither
        // kind also ends at the Inbox.
        if (last && last->listID()) {
            bool found = false;
            try {
                found = model_.store().fetch<ListRecord>(*last->listID()).has_value();
            } catch (const TfError&) {
                found = false;
            }
            if (found) {
                model_.setSelection(last);
                return;
            }
        } else if (last && last->smartList()) {
            model_.setSelection(last);
            return;
        }
    }
    std::vector<ListRecord> lists;
    try {
        lists = model_.store().lists();
    } catch (const TfError&) {
        // With no lists to read the window opens without a selection.
        return;
    }
    for (const ListRecord& list : lists) {
        if (list.isInbox) {
            model_.setSelection(Selection::list(list.id));
            return;
        }
    }
}

bool MainWindowController::reduceMotion() const
{
    return model_.reduceMotion();
}

// Runs on every change of the store, so it compares before it sets. A new shade starts from the
// full dark or light palette; a new ground within the same shade changes only the Window colour of
// the present one; with neither, the palette is left alone.
void MainWindowController::applyTheme()
{
    const Palette& palette = model_.palette();
    const bool dark = palette.colors.dark;
    const bool shadeChanged = appliedDark_ != dark;
    const QColor base = themeColor(palette.colors.bgBase);
    // One palette for the shade and its ground: each one set is sent to
    // every widget of the window.
    if (shadeChanged || window_->palette().color(QPalette::Window) != base) {
        QPalette colours = shadeChanged ? (dark ? kit::ApplicationPalette::dark() : kit::ApplicationPalette::light())
                                        : window_->palette();
        colours.setColor(QPalette::Window, base);
        window_->setPalette(colours);
    }
    if (shadeChanged) {
        appliedDark_ = dark;
        // The symbols depend on the shade alone, so a new ground colour does not tint them again.
        tintSymbols();
    }
    splitView_->setColor(themeColor(palette.colors.borderSubtle));
    splitView_->setGround(base);
}

void MainWindowController::selectionChanged()
{
    drawSubtitle();
    updateNavigationButtons();
}

// Also called when the store changes, since a rename alters the title without changing the
// selection. Groceries gives "Groceries — Tallyforge", and an empty title leaves the application's
// name alone.
void MainWindowController::drawSubtitle()
{
    // Light or dark alone renames nothing: the title is not read again.
    if (model_.changesAppearanceAlone() && !window_->windowTitle().isEmpty()) {
        return;
    }
    const QString title = model_.selectionTitle();
    if (title == subtitle_ && !window_->windowTitle().isEmpty()) {
        return;
    }
    subtitle_ = title;
    window_->setWindowTitle(title.isEmpty() ? tr("Tallyforge") : title + QStringLiteral(" \u2014 ") + tr("Tallyforge"));
}

// Asks where the pane is heading rather than what is drawn, so a change during an animation is
// compared with its end.
bool MainWindowController::detailShown() const
{
    return !split_->willBeCollapsed(detailPane);
}

bool MainWindowController::animatesDetail() const
{
    // The option, when given, replaces the window's own answer.
    const bool active = options_.windowIsActive ? options_.windowIsActive() : window_->isActiveWindow();
    return active && !reduceMotion() && !automation_;
}

// The detail pane is open for exactly one selected task: none or two close it. Moving from one
// task to another returns early, and the pane stays as it is.
void MainWindowController::taskSelectionChanged()
{
    const bool wanted = model_.selectedTaskIDs().size() == 1;
    if (detailShown() == wanted) {
        return;
    }
    split_->setCollapsed(detailPane, !wanted, animatesDetail());
}

void MainWindowController::toggleSidebar()
{
    split_->toggle(sidebarPane, animatesDetail());
}

void MainWindowController::showToast(const QString& message, bool undo)
{
    toast_->showMessage(message, undo);
}

void MainWindowController::undoFromToast()
{
    toast_->undo();
}

void MainWindowController::searchFor(const QString& query)
{
    if (query.isEmpty()) {
        return;
    }
    // Goes through the model like any other selection, so the title and buttons follow from its
    // signal. An empty query leaves the present selection alone.
    model_.setSelection(Selection::search(query));
}

void MainWindowController::goBack()
{
    model_.navigate(true);
}

void MainWindowController::goForward()
{
    model_.navigate(false);
}

// Sets the title as well as the answer, so the item names the step it would take. Any selector
// other than undo: is treated as redo.
bool MainWindowController::validateUndo(QAction* item)
{
    const bool undo = kit::ActionRouter::selector(item) == QStringLiteral("undo:");
    kit::ActionRouter::setTitle(item, undo ? undo_.undoMenuItemTitle() : undo_.redoMenuItemTitle());
    return undo ? undo_.canUndo() : undo_.canRedo();
}

void MainWindowController::shareList()
{
    // Takes the same way as the menu item, so the sidebar decides what is shared.
    sidebar_->perform(QStringLiteral("shareList:"), nullptr);
}

void MainWindowController::deleteOrLeaveList(const ListRecord& list)
{
    sidebar_->deleteOrLeaveList(list);
}

bool MainWindowController::focusTaskList()
{
    if (!tasks_) {
        return false;
    }
    tasks_->table()->setFocus(Qt::OtherFocusReason);
    return true;
}

// The chain runs from the focus up, so a pane beside the focused one is not
// in it: the window hands the pane's menu items over, and a menu works the
// same wherever the focus is. Editing items stay with the focus.
kit::Responder* MainWindowController::paneAnswering(const QString& selector) const
{
    // A selector listed here is validated and performed by the pane alone; a branch for it further
    // down in this class would not be reached. newSharedFolder: is not in the list, as
    // answersCommand and runCommand take it to the sidebar.
    static const QStringList sidebarItems{QStringLiteral("newList:"), QStringLiteral("newFolder:"),
        QStringLiteral("shareList:"), QStringLiteral("sortListsAlphabetically:"), QStringLiteral("goToSmartList:")};
    static const QStringList listItems{QStringLiteral("copyListAsText:"), QStringLiteral("toggleShowCompleted:"),
        QStringLiteral("setSort:"), QStringLiteral("toggleCompleted:"), QStringLiteral("toggleStarred:"),
        QStringLiteral("editTitle:"), QStringLiteral("showTaskHistory:"), QStringLiteral("dueToday:"),
        QStringLiteral("dueTomorrow:"), QStringLiteral("removeDueDate:"), QStringLiteral("deleteTasks:")};
    if (sidebar_ && sidebarItems.contains(selector)) {
        return sidebar_;
    }
    if (tasks_ && listItems.contains(selector)) {
        return tasks_;
    }
    return nullptr;
}

// Claims a selector for the window. Each name in the answered list needs its branch in perform, or
// the item would be enabled and do nothing. A hook that is not set is not claimed, which is what
// keeps its item disabled, since validate would return true for it.
bool MainWindowController::handles(const QString& selector) const
{
    if (answersCommandBar(selector)) {
        return true;
    }
    static const QStringList answered{QStringLiteral("goBack:"), QStringLiteral("goForward:"),
        QStringLiteral("toggleSidebar:"), QStringLiteral("undoFromToast:"), QStringLiteral("undo:"),
        QStringLiteral("redo:"), QStringLiteral("joinWithLink:"), QStringLiteral("newTask:"), QStringLiteral("newPage:"),
        QStringLiteral("syncNow:"), QStringLiteral("showActivity:")};
    if (answersCommand(selector)) {
        return true;
    }
    return answered.contains(selector) || paneAnswering(selector);
}

// The pane that performs an item also validates it. Selectors without a rule of their own count as
// enabled.
bool MainWindowController::validate(QAction* item)
{
    const QString selector = kit::ActionRouter::selector(item);
    if (kit::Responder* pane = paneAnswering(selector)) {
        return pane->validate(item);
    }
    if (selector == QStringLiteral("goBack:")) {
        return !model_.backStack().empty();
    }
    if (selector == QStringLiteral("goForward:")) {
        return !model_.forwardStack().empty();
    }
    if (selector == QStringLiteral("undo:") || selector == QStringLiteral("redo:")) {
        return validateUndo(item);
    }
    if (selector == QStringLiteral("newPage:")) {
        return tasks_->pageAllowed();
    }
    return true;
}

void MainWindowController::perform(const QString& selector, QAction* sender)
{
    if (answersCommandBar(selector)) {
        showCommandBar();
        return;
    }
    // Runs a set hook or the shared folder command and reports whether it did. An unset hook gives
    // false, and as no branch below names its selector, nothing happens.
    if (runCommand(selector, sender)) {
        return;
    }
    if (kit::Responder* pane = paneAnswering(selector)) {
        pane->perform(selector, sender);
    } else if (selector == QStringLiteral("goBack:")) {
        goBack();
    } else if (selector == QStringLiteral("goForward:")) {
        goForward();
    } else if (selector == QStringLiteral("toggleSidebar:")) {
        toggleSidebar();
    } else if (selector == QStringLiteral("undoFromToast:")) {
        undoFromToast();
    } else if (selector == QStringLiteral("undo:")) {
        undo_.undo();
    } else if (selector == QStringLiteral("redo:")) {
        undo_.redo();
    } else if (selector == QStringLiteral("joinWithLink:")) {
        joinWithLink();
    } else if (selector == QStringLiteral("newTask:")) {
        // From the sidebar or the detail pane too: the keys go to the add field.
        tasks_->newTask();
    } else if (selector == QStringLiteral("newPage:")) {
        tasks_->newPage();
    } else if (selector == QStringLiteral("syncNow:")) {
        syncNow();
    } else if (selector == QStringLiteral("showActivity:")) {
        showActivity();
    }
}

// Gives the panes their ways into the history windows, so the panes must be built already. The
// sidebar and the task actions show a history, while the list pane toggles its own, so asking
// twice there closes it again.
void MainWindowController::wireHistory()
{
    sidebar_->setHistoryOpener([this](const ListRecord& list) {
        HistoryWindowController::show(model_, HistorySubject::list(list.id), HistoryPanel::listTitle(list));
    });
    tasks_->actions()->setHistoryOpener([this](const TaskRecord& task) {
        HistoryWindowController::show(model_, HistorySubject::task(task.id), task.title);
    });
    tasks_->setListHistoryOpener([this](const QString& listID, QWidget* from) {
        HistoryWindowController::toggleListHistory(model_, listID, from);
    });
}

} // namespace tf::app
