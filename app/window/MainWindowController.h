#pragma once

#include "app/shell/PaneHost.h"
#include "app/window/ToastView.h"
#include "kit/actions/Responder.h"
#include "kit/actions/UndoManager.h"
#include "platform/clock/Clock.h"

#include <QDateTime>
#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QSettings;
class QToolBar;
class QToolButton;
class QWidget;
class QWidgetAction;

namespace tf::kit {
class ActionRouter;
class Popover;
class SplitController;
} // namespace tf::kit

namespace tf {
class SyncEngine;
struct TaskRecord;
} // namespace tf

namespace tf::app {

class AppModel;
class SidebarViewController;
class SyncStatusIcon;
class TaskDetailViewController;
class TaskListViewController;
class ThemedSplitView;
class WarmActivityFeed;

// One main window of the program for one window model: the window, the
// split of sidebar, to-do list and detail, the toolbar, the sync status
// symbol, back and forward, the toast over the list, and the window's theme.
// It follows its model only through the model's signals, and answers the
// window's commands as the last link of the window's responder chain.
// Main thread only.
class MainWindowController : public QObject, public kit::Responder, public PaneHost {
    Q_OBJECT

public:
    struct Options {
        // Where the frame and the pane sizes are kept; none: the model's defaults.
        QSettings* settings = nullptr;
        // None: on exactly when the environment holds TF_SNAPSHOT.
        std::optional<bool> automation;
        // The screens' available areas, the primary's first; none asks the desktop.
        std::function<std::vector<QRect>()> screenAreas;
        // Whether the window is the active one; none asks the window.
        std::function<bool()> windowIsActive;
        // The window's responder chain; none leaves the window unattached.
        kit::ActionRouter* router = nullptr;
    };

    // Settings keys: the window frame and the split's pane sizes.
    static inline const QString frameKey = QStringLiteral("Main");
    static inline const QString splitKey = QStringLiteral("MainSplit.v2");
    // Toolbar item identifiers, in their default order.
    static inline const QString sidebarToggleItem = QStringLiteral("sidebarToggle");
    static inline const QString activityItem = QStringLiteral("activity");
    static inline const QString navigationItem = QStringLiteral("navigation");
    static inline const QString trackingSeparatorItem = QStringLiteral("sidebarTrackingSeparator");
    static inline const QString historyIdentifier = QStringLiteral("tf.history");

    static constexpr int sidebarWidth = 248;
    static constexpr int sidebarWidestAfterShow = 320;
    static constexpr int listNarrowest = 360;
    static constexpr int detailNarrowest = 320;
    static constexpr int detailWidest = 460;
    static constexpr int toastBottom = 18;
    enum Pane { sidebarPane = 0, listPane = 1, detailPane = 2 };

    // How long "Syncing…" stays at least, and how long the symbol fades.
    static Clock::Duration syncShownMinimum(bool automation);
    static Clock::Duration syncFadeDuration(bool automation, bool reduceMotion);

    // Builds the whole window, not shown yet.
    MainWindowController(AppModel& model, Options options, QObject* parent = nullptr);
    explicit MainWindowController(AppModel& model) : MainWindowController(model, Options()) {}
    ~MainWindowController() override;

    MainWindowController(const MainWindowController&) = delete;
    MainWindowController& operator=(const MainWindowController&) = delete;

    // The controller of `window` when it is a main window.
    static MainWindowController* of(const QWidget* window);

    AppModel& model() const { return model_; }
    QMainWindow* window() const { return window_; }
    ToastView* toast() const { return toast_; }
    kit::SplitController& split() const { return *split_; }
    ThemedSplitView* splitView() const { return splitView_; }
    SidebarViewController* sidebar() const { return sidebar_; }
    TaskListViewController* tasks() const { return tasks_; }
    TaskDetailViewController* detail() const { return detail_; }
    SyncStatusIcon* statusIcon() const { return statusIcon_; }
    QToolBar* toolbar() const { return toolbar_; }
    QToolButton* activityButton() const { return activityButton_; }
    QToolButton* backButton() const { return backButton_; }
    QToolButton* forwardButton() const { return forwardButton_; }
    kit::UndoManager& undoManager() override { return undo_; }
    bool automation() const { return automation_; }
    bool needsDefaultSidebarWidth() const { return needsDefaultSidebarWidth_; }
    const QDateTime& syncShownUntil() const { return syncShownUntil_; }
    bool syncIconHidePending() const { return hidePending_; }
    // The window's subtitle: what the selection is called.
    const QString& subtitle() const { return subtitle_; }
    // Whether the detail pane is open, or opening.
    bool detailShown() const;

    // Shows the window; the first showing lays the sidebar out at its
    // default width unless pane sizes were kept, and lets it widen after.
    void showWindow();

    // Opens the sharing of the selected list, as the sidebar's menu does.
    void shareList() override;
    void deleteOrLeaveList(const ListRecord& list) override;
    bool focusTaskList() override;

    void applyTheme();
    void selectionChanged();
    void taskSelectionChanged();
    void drawSubtitle();
    void syncStatusChanged();
    void showSyncIcon(const QString& text, const QString& symbol, const std::optional<QString>& detail);
    void scheduleSyncIconHide();
    // Runs a sync round at once, whatever the schedule waits for (a back-off
    // after an outage included); the status symbol shows how it goes.
    void syncNow();
    void showToast(const QString& message, bool undo);
    void undoFromToast();
    void searchFor(const QString& query);
    void goBack();
    void goForward();
    void toggleSidebar();
    // Asks for an invite link in a sheet and joins through it once the user
    // confirms; cancelling or a blank answer does nothing. The field starts
    // with `offered`, else with the pasteboard's text when that holds an
    // invite link.
    void joinWithLink(const std::optional<QString>& offered = std::nullopt);

    // The toolbar's items, by identifier, in their order now.
    QStringList toolbarItemIdentifiers() const;
    // Keeps Back and Forward just before the sidebar's separator while the
    // sidebar shows, just after it while it is hidden.
    void placeNavigation(bool sidebarShown);

    // Once per run: the back and forward mouse buttons released over a main
    // window navigate its model and go no further.
    static void installMouseNavigationMonitor();

    // The activity feed under the bell (MainWindowActivity.cpp): the
    // popover with a new feed each opening, torn off into the "Activity"
    // window; the bell counts unread activity beside the event loop and
    // keeps its state while the feed is open.
    static constexpr QSize activityWindowSize{408, 500};
    static constexpr QSize activityWindowMinimum{408, 220};
    void showActivity();
    void updateActivityBadge();
    kit::Popover* activityPopover() const { return activityPopover_; }
    QWidget* activityWindow() const { return activityWindow_; }
    // Whether `popover` tears off into a window of its own: only the
    // activity popover does.
    bool popoverShouldDetach(const kit::Popover& popover) const { return &popover == activityPopover_; }

    // The command bar (MainWindowCommandBar.cpp): showCommandBar: and
    // focusSearch: open or close it; performCommand runs a command of its
    // catalogue by id, an unknown id doing nothing.
    static bool answersCommandBar(const QString& selector);
    void showCommandBar();
    void performCommand(const QString& id);
    // Runs `action` on the selected to-do through the model's write path;
    // nothing without one.
    using TaskAction = std::function<void(SyncEngine& engine, const QString& taskID)>;
    static void runOnSelectedTask(TaskAction action, const std::optional<TaskRecord>& selected, AppModel& model);
    // Adds a trimmed web address as a new item of the target list, then
    // titles it from its page.
    static void addLink(const QString& address, AppModel& model);
    // Stores the settings that choose the theme in one write; throws the
    // engine's error.
    static void saveThemeChoice(const QString& themeName, SyncEngine& engine);

    bool handles(const QString& selector) const override;
    bool validate(QAction* item) override;
    void perform(const QString& selector, QAction* sender) override;

    // The File and application menus' commands whose work lives in windows
    // of their own (MainWindowCommands.cpp): one function per selector,
    // given this window's model. A selector is answered only while its
    // function is set, so its item stays disabled until then. Each returns
    // at once; longer work goes on in a task of its own.
    struct Commands {
        std::function<void(AppModel&)> showSettings;
        std::function<void(AppModel&)> exportData;
        std::function<void(AppModel&)> importData;
        std::function<void(AppModel&)> downloadBackup;
        std::function<void(AppModel&)> importReminders;
    };
    Commands& commands() { return commands_; }

    // The list menu as a person walks it (MainWindowListMenu.cpp): made
    // afresh, each title of `path` looked for exactly among the items
    // reached, the last item run when the list enables it. False while the
    // menu button is hidden, for a path that leads nowhere, or for an item
    // without an action or one that is disabled. A list history shown
    // under its anchor closes first.
    bool performListMenuPath(const QStringList& path);

private:
    void buildWindow();
    void buildSplit();
    void placeFrame();
    void buildToolbar();
    QToolButton* makeToolButton(const QString& symbol, const QString& text, int width);
    QColor symbolTint() const;
    void makeNavigationButtons();
    // Draws the toolbar's symbols and the sync symbol in the window's
    // secondary text colour.
    void tintSymbols();
    void updateTrackingSeparator();
    void updateNavigationButtons();
    void installToast();
    void observeModel();
    void restoreSelection();
    void saveFrame();
    void saveSplit();
    bool animatesDetail() const;
    bool reduceMotion() const;
    void fadeSyncIcon(double to, std::function<void()> completion);
    QCoro::Task<void> hideSyncIconLater(Clock::Duration wait, std::uint64_t generation);
    std::vector<QRect> screenAreas() const;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool validateUndo(QAction* item);
    kit::Responder* paneAnswering(const QString& selector) const;
    // The window's commands of MainWindowCommands.cpp; false: not one of them.
    const std::function<void(AppModel&)>* commandHook(const QString& selector) const;
    bool answersCommand(const QString& selector) const;
    bool runCommand(const QString& selector, QAction* sender);

    // The sidebar's, the to-do list's and the list menu's history commands
    // open the history windows and the list's popover.
    void wireHistory();

    void buildActivity();
    QWidget* detachableActivityWindow(kit::Popover& popover);
    void activityWindowWillClose(QWidget* window);
    bool activityFeedOpen() const;
    void applyActivityCount(std::int64_t count);
    kit::Popover* activityPopover_ = nullptr;
    QPointer<QWidget> activityWindow_;
    std::uint64_t activityCountGeneration_ = 0;
    // One count reads at a time; a store change meanwhile asks for one more
    // once it has answered.
    bool activityCounting_ = false;
    bool activityRecount_ = false;
    std::unique_ptr<WarmActivityFeed> activityWarm_;

    AppModel& model_;
    Options options_;
    bool automation_;
    kit::UndoManager undo_;
    QPointer<QMainWindow> window_;
    ToastView* toast_ = nullptr;
    ThemedSplitView* splitView_ = nullptr;
    kit::SplitController* split_ = nullptr;
    SidebarViewController* sidebar_ = nullptr;
    TaskListViewController* tasks_ = nullptr;
    TaskDetailViewController* detail_ = nullptr;
    SyncStatusIcon* statusIcon_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QToolButton* sidebarToggle_ = nullptr;
    QToolButton* activityButton_ = nullptr;
    QToolButton* backButton_ = nullptr;
    QToolButton* forwardButton_ = nullptr;
    QWidgetAction* navigationAction_ = nullptr;
    QAction* separatorAction_ = nullptr;
    QWidget* trackingSpacer_ = nullptr;
    bool needsDefaultSidebarWidth_ = false;
    bool shownOnce_ = false;
    QByteArray savedSplit_;
    QDateTime syncShownUntil_;
    bool hidePending_ = false;
    std::uint64_t hideGeneration_ = 0;
    std::uint64_t fadeGeneration_ = 0;
    std::optional<bool> appliedDark_;
    QString subtitle_;
    Commands commands_;
};

} // namespace tf::app
