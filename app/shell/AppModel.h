#pragma once

#include "app/shell/Account.h"
#include "app/shell/AlertBatch.h"
#include "app/shell/Announcer.h"
#include "app/shell/HapticFeedback.h"
#include "app/shell/Palette.h"
#include "app/shell/SelectionContents.h"
#include "app/shell/SelectionHistory.h"
#include "core/present/ActionMotion.h"
#include "core/present/AgentAnnouncements.h"
#include "core/present/PendingCompletions.h"
#include "core/present/QuickAdd.h"
#include "core/present/SeenRecords.h"
#include "core/present/TaskRowState.h"
#include "core/net/ListPresence.h"
#include "core/net/SyncStatus.h"
#include "core/store/StoreChange.h"
#include "platform/async/Subscribers.h"
#include "platform/clock/Clock.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimeZone>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QSettings;
class QWidget;

namespace tf {
class DiagnosticLog;
class IdleSource;
class SessionState;
class TimeChanges;
class NetworkWatcher;
class SocketTransport;
class Store;
class SyncCoordinator;
class SyncEngine;
class WebSocketConnector;
namespace kit {
class AppearanceService;
class Prompter;
} // namespace kit
} // namespace tf

namespace tf::app {

// The state of one window over the session's stack (store, socket, engine,
// coordinator, presence). The primary model makes the stack from an account;
// each further window's model shares it and owns only its window state, its
// store subscription and its clock. Main thread only: every callback that
// reaches it from elsewhere is queued to the main thread and does nothing
// once the model is gone.
class AppModel : public QObject {
    Q_OBJECT

public:
    // What the model runs on, so that tests and the automation mode can
    // give their own.
    struct Sources {
        Clock* clock = &Clock::system();
        // Seconds since the user's last input of any kind (the program
        // passes the system's); none counts as input just now.
        std::shared_ptr<IdleSource> idle;
        // The desktop's lock and sleep, and its day, clock and zone changes;
        // none hears nothing.
        SessionState* session = nullptr;
        TimeChanges* timeChanges = nullptr;
        // Whether the program is the active one on the desktop; none asks
        // the application.
        std::function<bool()> applicationActive;
        std::function<bool()> reduceMotion;
        // The desktop's time-zone id, adopted into the synced settings.
        std::function<QString()> timeZoneID;
        // None: the program's own web-socket connector.
        std::shared_ptr<WebSocketConnector> connector;
        // None: the network is watched through the platform's own monitor.
        std::function<std::unique_ptr<NetworkWatcher>()> network;
        // Failure alerts; none shows nothing.
        kit::Prompter* prompter = nullptr;
        // The window an alert is shown on as a sheet; none means modal.
        std::function<QWidget*()> mainWindow;
        // Asks for an image file on a window (none: modal) and calls back
        // only with a chosen path; none: the desktop's file dialog.
        std::function<void(QWidget*, std::function<void(const QString&)>)> choosePicture;
        // The program's light or dark state; none leaves it alone.
        kit::AppearanceService* appearance = nullptr;
        // Where failed writes are recorded; the shared log when none.
        DiagnosticLog* log = nullptr;
        // None: the model keeps its own (nothing plays, nothing is read out).
        std::shared_ptr<HapticFeedback> haptics;
        std::shared_ptr<Announcer> announcer;
        // The application home's store file when empty.
        QString storePath;
        // The user defaults that remember the last place; none: the
        // program's own.
        QSettings* settings = nullptr;
    };

    using Action = std::function<QCoro::Task<void>(SyncEngine&)>;

    // The primary model. Throws AppError for a server that is no usable
    // address, and whatever opening the store or making the engine throws.
    AppModel(Account account, Sources sources, QObject* parent = nullptr);
    // A further window's model over the primary's stack; never fails.
    AppModel(AppModel& primary, Sources sources, QObject* parent = nullptr);
    ~AppModel() override;

    AppModel(const AppModel&) = delete;
    AppModel& operator=(const AppModel&) = delete;

    const Account& account() const { return account_; }
    Store& store() const { return *store_; }
    // Expires once every holder of the session's store has let it go and
    // the database is closed (sign-out removes the file only then).
    std::weak_ptr<Store> storeHandle() const { return store_; }
    SyncEngine& engine() const { return *engine_; }
    SyncCoordinator& coordinator() const { return *coordinator_; }
    SocketTransport& transport() const { return *transport_; }
    // The same, for work that must outlive the window (a page's save and
    // its live session).
    std::shared_ptr<SyncEngine> engineHandle() const { return engine_; }
    std::shared_ptr<SyncCoordinator> coordinatorHandle() const { return coordinator_; }
    std::shared_ptr<SocketTransport> transportHandle() const { return transport_; }
    bool isPrimary() const { return !secondary_; }
    // The primary model; none on the primary itself or once it is gone.
    AppModel* primary() const { return primary_.data(); }
    const SyncStatus& syncStatus() const { return syncStatus_; }
    const std::vector<ListPresence::Person>& present() const { return present_; }
    bool reduceMotion() const { return sources_.reduceMotion && sources_.reduceMotion(); }
    Clock& clock() const { return *sources_.clock; }
    // The desktop's time zone (the sources' when given), the one local days
    // and reminder times are read in (AppModelZone.cpp).
    QTimeZone timeZone() const;
    // What the commits of the last store-change post changed, merged; empty
    // when the post came from the clock, the calendar, the appearance, the
    // people present or a choice of the window, or its commits named more
    // than a thousand records, after which panes redraw everything.
    const StoreChange& lastChange() const { return lastChange_; }
    // Whether a change names to-dos and nothing else: every other fact a
    // window shows (the look, lists, people) stands as it was.
    static bool changesToDosAlone(const StoreChange& change);
    // Whether the post being told names settings alone and each is the
    // appearance: only colours moved, so a pane may restyle what it drew
    // without reading it again. False outside the post (AppModelLook.cpp).
    bool changesAppearanceAlone() const { return appearanceAlone_; }
    // Whether the store-change post being told carries a tick of the minute
    // clock; lastChange() is then empty. False outside the post.
    bool answeringMinuteTick() const { return answeringMinuteTick_; }
    // What the last post carries beside the minute clock, as lastChange()
    // tells it (empty ids: read everything); none when the clock alone
    // asked for it.
    const std::optional<StoreChange>& changeApartFromClock() const { return changeApartFromClock_; }

    // The theme colours, built once between two store-change posts.
    const Palette& palette();

    // Installs the coordinator's status subscriber and starts it (primary).
    QCoro::Task<void> startSync();
    // Stops this model's clock and store subscription; the primary also
    // stops the coordinator, which closes the socket.
    QCoro::Task<void> shutdown();

    // The one write path: starts `action` on the engine at once and returns.
    // Success nudges the coordinator; failure is logged as "edit", shown in
    // the failure alert and redrawn. `then` runs after either, unless the
    // model is gone by then.
    void perform(Action action, std::function<void()> then = {});
    // The same, telling `done` how the action ended (no failure: its
    // writes committed), so that a field keeps what was typed until then.
    using Outcome = std::function<void(const std::exception_ptr& failure)>;
    void performThen(Action action, Outcome done);
    // While the answer is held, failures of the actions performed are
    // logged one by one and shown in one alert once the last has ended; an
    // open batch is shared by whoever opens one meanwhile.
    using AlertBatch = app::AlertBatch;
    std::shared_ptr<AlertBatch> openAlertBatch();

    // The account picture: asks for an image file and uploads it as the
    // signed-in user's picture; cancelling does nothing.
    void pickPicture(QWidget* window);
    // "image/png" for a ".png" file in any letter case, else "image/jpeg".
    static QString pictureContentType(const QString& path);

    // One storeDidChange at the next turn of the event loop, however often
    // it is asked for meanwhile.
    void noteStoreChange();
    // A post naming more records than this is not compared with what the
    // panes read: the next one reads too.
    static constexpr qsizetype mostComparedRecords = 16;

    // Told just before and just after each store-change post is signalled,
    // to time how long the panes take to redraw.
    void setRedrawProbe(std::function<void(bool started)> probe) { redrawProbe_ = std::move(probe); }

    // The program became active or stopped being so (primary).
    void applicationActivationChanged();
    // Reads the idle time and tells the presence tracker and the socket.
    void updateIdle();
    // Opens the list and to-do on the session's presence tracker.
    void updatePresence(std::optional<QString> listID, std::optional<QString> taskID);
    // Opens the selected list, and the selected to-do when it is the only
    // one; the window that changed last decides what the tracker has open.
    void updatePresence();

    void setPresent(std::vector<ListPresence::Person> people);
    // A status from the coordinator: kept and told; an idle one adopts the
    // desktop's time zone into the settings and nudges when it changed.
    void syncStatusChanged(const SyncStatus& status);

    // To-do actions (AppModelActions.cpp). A tick waits out `delay` seconds
    // before it is written, so that a second tap can take it back.
    const PendingCompletions& pendingCompletions() const { return pendingCompletions_; }
    // The delay every caller gives: shorter when motion is reduced.
    double completionDelay() const { return reduceMotion() ? 0.15 : 0.55; }
    CompletionTap tapCompletion(const TaskRecord& task, double delay);
    void complete(const QStringList& taskIDs, double delay);
    // The same for ids the caller has just read as to-dos, in this turn:
    // they are not read again.
    void completeTodos(const QStringList& todoIDs, double delay);
    void uncomplete(const QStringList& taskIDs);
    void setStarred(const QStringList& taskIDs, bool starred);
    void startActionMotion(const std::vector<ActionMotion::Action>& actions);
    // The start of the to-do's running star animation; a single star set
    // by a click starts when its row first draws it (within a second).
    std::optional<QDateTime> starMotion(const QString& taskID);
    // The start of the to-do's running check animation.
    std::optional<QDateTime> checkMotion(const QString& taskID) const;
    // The one to-do the last star change starred alone, whose row the list
    // holds in place while its star draws.
    const std::optional<QString>& singleStarID() const { return singleStarID_; }
    void announceAgent(const QString& taskID, const std::optional<AgentFace>& face);
    HapticFeedback& haptics() const { return *haptics_; }
    Announcer& announcer() const { return *announcer_; }

    // The window's selection and history (AppModelSelection.cpp). Setting
    // either runs SelectionHistory's change steps, which the model turns
    // into selectionDidChange and taskSelectionDidChange.
    const std::optional<Selection>& selection() const { return history_->selection(); }
    void setSelection(const std::optional<Selection>& selection);
    const QStringList& selectedTaskIDs() const { return history_->selectedTaskIDs(); }
    void setSelectedTaskIDs(const QStringList& taskIDs);
    void navigate(bool back);
    // Shows the to-do read afresh from the store: its list selected as any
    // change of list is (history, signals), then the to-do alone. False,
    // and nothing changed, when it cannot be read or is not stored.
    bool revealTask(const QString& taskID);
    void goBack() { navigate(true); }
    void goForward() { navigate(false); }
    const std::vector<Place>& backStack() const { return history_->backStack(); }
    const std::vector<Place>& forwardStack() const { return history_->forwardStack(); }
    // Set right after making the primary of a session that began with a
    // new account.
    bool startsNewAccount() const { return history_->startsNewAccount(); }
    void setStartsNewAccount(bool starts) { history_->setStartsNewAccount(starts); }
    // Run before every store-change post, and by a window that opens for a
    // new account.
    void repairSelection();
    std::optional<QString> selectionKey() const { return history_->selectionKey(); }
    // The user defaults the window's state is kept in ("lastSelection").
    QSettings& defaults() const { return sources_.settings ? *sources_.settings : *ownSettings_; }
    std::optional<QString> targetListID() const { return history_->targetListID(); }

    // What the selection shows and what it is called, read afresh from the
    // store on each call.
    SelectionContents::Shown shownTasks() const { return contents_->shownTasks(selection()); }
    QString selectionTitle() const { return contents_->selectionTitle(selection()); }
    QString userName(const std::optional<QString>& userID) const { return contents_->userName(userID); }
    std::optional<TaskRecord> task(const QString& taskID) const { return contents_->task(taskID); }
    Grouping grouping() const { return contents_->grouping(selection()); }
    // The window's choices; a real change tells storeDidChange at once.
    const ItemFilter& itemFilter() const { return contents_->itemFilter(); }
    void setItemFilter(const ItemFilter& filter) { contents_->setItemFilter(filter); }
    const std::map<QString, Grouping>& groupings() const { return contents_->groupings(); }
    void setGroupings(const std::map<QString, Grouping>& groupings) { contents_->setGroupings(groupings); }
    AgentsList::Scope agentsScope() const { return contents_->agentsScope(); }
    void setAgentsScope(AgentsList::Scope scope) { contents_->setAgentsScope(scope); }

    // Adding one item from a typed line (AppModelAddItem.cpp): to the
    // selected list, or to the inbox for any other selection; nothing
    // without one. A list reads the line as a to-do, page, link or file; any
    // other selection adds a to-do that takes the smart list's due date,
    // star or assignee. Returns at once; failures go through perform.
    // `done` hears how it ended (no failure also when there was nowhere to
    // add it).
    void addItem(const QString& text, const QuickAdd::Dates& dates, bool starred,
        const std::optional<QString>& assigneeID, Outcome done = {});
    // The same for the lines of one drop, blank ones left out: one action
    // whose first failure ends it. A list stores them all in one write,
    // run beside the event loop; the inbox takes them one by one, the
    // window turning between slices.
    void addItems(const QStringList& lines, const QuickAdd::Dates& dates, bool starred,
        const std::optional<QString>& assigneeID);

    // Joining through an invite link (AppModelJoin.cpp): the engine joins;
    // then a list is selected, a folder's first stored list. A failure is
    // shown in the failure alert, is not logged and keeps the selection.
    // Nothing happens to a window whose model is gone by then.
    QCoro::Task<void> join(QString inviteLink);

    // Reports, blocks and the security window (AppModelSharing.cpp).
    // The program's prompter, the one failure alerts use; none in a model
    // made without one.
    kit::Prompter* prompter() const { return sources_.prompter; }
    // The window failure alerts show on as a sheet; none: they are modal.
    QWidget* mainWindow() const { return sources_.mainWindow ? sources_.mainWindow() : nullptr; }
    // After a block made the invitation with membership id `ifShowing`
    // disappear: a window showing that folder invitation, or the list of
    // that list membership, moves to the inbox. Read failures change
    // nothing.
    void leaveSelection(const QString& ifShowing);

    // How the primary's idle check and the minute clock are paced.
    static constexpr Clock::Duration idleCheckInterval = std::chrono::seconds(30);
    static constexpr double idleAfterSeconds = 300;
    // The first tick of the minute clock after `now`: the next whole minute
    // plus half a second.
    static QDateTime firstTick(const QDateTime& now);

signals:
    // The program quits: what is typed and not yet saved is saved now,
    // before the last sync round pushes the queue.
    void aboutToQuit();
    void storeDidChange();
    // Commits gave records a newer revision and nothing a pane draws: told
    // instead of storeDidChange, to whoever follows the server's versions.
    void revisionsDidMove();
    void selectionDidChange();
    void taskSelectionDidChange();
    void pendingCompletionsDidChange();
    void syncStatusDidChange();
    void showToast(const QString& message, bool undo);
    // Asks the window of this model to show the search for `query`.
    void searchFor(const QString& query);
    // Asks the detail pane to edit the selected to-do's title.
    void editTaskTitle();

private:
    // Where added items go: the target list, whether it is the list shown
    // (readable), else the smart list shown, if any.
    struct AddPlace {
        QString listID;
        bool listShown = false;
        std::optional<SmartList> smart;
    };
    std::optional<AddPlace> addPlace() const;

    void setUpPrimary();
    void makeSelection();
    void tellWindowChange();
    void watchSession();
    void watchTimeChanges();
    void reportIdle(double seconds);
    static QCoro::Task<void> joinThrough(QPointer<AppModel> model, std::shared_ptr<SyncEngine> engine, QString link);
    static QCoro::Task<void> readIdle(QPointer<AppModel> model, std::shared_ptr<IdleSource> source);
    void takeFeedback();
    void observeStore(bool required);
    void followPrimary(AppModel& primary);
    void applyAppearance();
    void watchAppearance();
    void postStoreChange();
    // A post for the store's own commits, which name what they changed.
    void noteCommit();
    // Whether the post's change only moved revisions, which the panes skip.
    bool onlyRevisionsMoved(const StoreChange& change);
    bool namesAppearanceAlone(const StoreChange& change) const;
    void noteWholeChange();
    void noteMinuteTick();
    void schedulePost();
    void showRefusal(const QString& message);
    void startClock();
    void startIdleTimer();
    static QCoro::Task<void> runClock(QPointer<AppModel> model, std::shared_ptr<bool> stopped, Clock* clock);
    static QCoro::Task<void> runIdleChecks(QPointer<AppModel> model, std::shared_ptr<bool> stopped, Clock* clock);
    static QCoro::Task<void> runAction(QPointer<AppModel> model, Action action, std::shared_ptr<SyncEngine> engine,
        std::shared_ptr<SyncCoordinator> coordinator, Outcome then, std::shared_ptr<AlertBatch> batch);
    void actionFailed(const std::exception_ptr& error, AlertBatch* batch = nullptr);
    void showFailure(const std::exception_ptr& error);
    void setPendingCompletions(PendingCompletions pending);
    void endPending(const QStringList& taskIDs);
    void endPendingWithChange(const QStringList& taskIDs);
    // Ends the ticks written since the last post; names them in `change`
    // when it names nothing else and is not a whole change.
    bool takePendingEnds(StoreChange& change, bool whole);
    void completeDue(const QStringList& taskIDs, const std::vector<std::int64_t>& tokens);
    static QCoro::Task<void> afterDelay(QPointer<AppModel> model, Clock* clock, Clock::Duration delay,
        QStringList taskIDs, std::vector<std::int64_t> tokens);
    std::optional<TaskRecord> storedTask(const QString& taskID) const;

    Account account_;
    Sources sources_;
    std::shared_ptr<Store> store_;
    std::shared_ptr<SocketTransport> transport_;
    std::shared_ptr<SyncEngine> engine_;
    std::shared_ptr<SyncCoordinator> coordinator_;
    std::shared_ptr<ListPresence> presence_;
    QPointer<AppModel> primary_;
    bool secondary_ = false;

    Subscription storeSubscription_;
    Subscription refusalSubscription_;
    Subscription loggerSubscription_;
    Subscription statusSubscription_;
    // A failed sync of the store's log after the user's writes (primary).
    Subscription flushFailureSubscription_;
    bool changePosted_ = false;
    bool wholeChangePending_ = false;
    // Whether noteStoreChange, or the minute clock, asked for the coming post.
    bool notedChange_ = false;
    // Asked for without naming a change: the panes read, whatever moved.
    bool notedBare_ = false;
    bool minuteTickPending_ = false;
    bool answeringMinuteTick_ = false;
    StoreChange pendingChange_;
    // The records the panes last read after a post that named them.
    present::SeenRecords seenByPanes_;
    StoreChange lastChange_;
    std::optional<StoreChange> changeApartFromClock_;
    bool appearanceAlone_ = false;
    // While the model sets the look itself: the post under way tells it.
    bool applyingAppearance_ = false;
    std::optional<Palette> paletteCache_;
    std::function<void(bool)> redrawProbe_;
    std::weak_ptr<AlertBatch> alertBatch_;

    SyncStatus syncStatus_ = SyncStatus::syncing();
    std::vector<ListPresence::Person> present_;
    bool screenLocked_ = false;
    bool asleep_ = false;
    // Set on shutdown and teardown; the clock and idle loops end on it.
    std::shared_ptr<bool> clockStopped_ = std::make_shared<bool>(false);
    std::shared_ptr<bool> idleStopped_ = std::make_shared<bool>(false);

    PendingCompletions pendingCompletions_;
    // Written ticks whose pending state ends with the next store-change post.
    QStringList pendingEnds_;
    ActionMotion::Starts actionStarts_;
    std::optional<QString> singleStarID_;
    std::optional<QDateTime> awaitingStarDraw_;
    AgentAnnouncements agentAnnouncements_;
    std::shared_ptr<HapticFeedback> haptics_;
    std::shared_ptr<Announcer> announcer_;

    std::unique_ptr<QSettings> ownSettings_;
    std::unique_ptr<SelectionHistory> history_;
    std::unique_ptr<SelectionContents> contents_;
};

} // namespace tf::app
