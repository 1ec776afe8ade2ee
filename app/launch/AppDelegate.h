#pragma once

#include "app/detail/window/DetailWindowController.h"
#include "app/launch/Termination.h"
#include "app/shell/Account.h"
#include "app/shell/AppModel.h"
#include "app/signin/SignInLaunch.h"
#include "app/signin/SignInWindowController.h"
#include "core/net/PushDevice.h"
#include "kit/actions/Responder.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QProcessEnvironment>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class QThreadPool;

namespace tf {
class PushRegistrar;
class SecretStore;
class SpotlightIndex;
struct TaskRecord;
namespace kit {
class ActionRouter;
class Prompter;
} // namespace kit
} // namespace tf

namespace tf::app {

class AlertedSentences;
class MainMenu;
class MainWindowController;

// The one holder of the program's session: who is signed in, the primary
// window model, the main window, the further windows and the sign-in
// window. The launch decides once what the user sees first; sign-out and
// quitting end the session. Main thread only.
class AppDelegate : public QObject, public kit::Responder, public SignInLaunch {
    Q_OBJECT

public:
    // What other pieces do at session start and sign-out; each is empty
    // until its piece exists, and then does nothing.
    struct Hooks {
        // Launch: the desktop's application actions and the capture hot key.
        std::function<void(AppDelegate&)> installServices;
        std::function<void(AppDelegate&)> installHotKey;
        std::function<void(AppModel&)> notificationsStart;
        std::function<void(AppModel&)> pushOnHandler;
        std::function<void(AppModel&)> agentsStart;
        // Session start: what captures cut short by the last run left.
        std::function<void(AppModel&)> importLeftoverCaptures;
        std::function<void(MainWindowController&)> snapshotMode;
        // After the widgets' files changed, and at sign-out: asks the widget
        // program to redraw. It follows its files by itself, so none is
        // needed for that.
        std::function<void()> reloadWidgets;
        // Sign-out: everything kept for the old session outside the
        // delegate.
        std::function<void()> signedOut;
        // The help panels, the diagnostic report and the command-line
        // tool's install dialog: their menu items are enabled once set.
        std::function<void(AppDelegate&)> showKeyboardShortcuts;
        std::function<void(AppDelegate&)> showQuickAddTips;
        std::function<void(AppDelegate&)> sendDiagnosticReport;
        std::function<void(AppDelegate&)> installCommandLineTool;
        // A to-do link from outside, with the main window to show it in.
        std::function<void(const QString& link, MainWindowController&)> openTaskLinks;
    };

    struct Setup {
        // The launch's one copy of the environment.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        SecretStore* secrets = nullptr;
        kit::Prompter* prompter = nullptr;
        kit::ActionRouter* router = nullptr;
        // What every window model runs on; the delegate adds the prompter
        // and the main window.
        AppModel::Sources sources;
        // The sign-in window's; its secrets come from here.
        SignInWindowController::Setup signIn;
        // Whether the account's token lasts only until the program ends (no
        // Secret Service took it); the user is told once per run.
        std::function<bool(const Account&)> keptForThisSessionOnly;
        // Ends the event loop once quitting may go on.
        std::function<void()> quit;
        // Made once, at launch; none: no update check.
        std::function<void(AppDelegate&)> startUpdater;
        std::function<void()> checkForUpdates;
        // Asks the desktop for a push device token; none: never asked.
        PushRegistrar* pushRegistrar = nullptr;
        // The folder the program shares with its extensions; none: the
        // group container.
        std::optional<QString> container;
        // The desktop search index of the to-dos; none: the program's own.
        SpotlightIndex* searchIndex = nullptr;
        // The program's folder, where a provisioning profile would be.
        QString bundleFolder;
        QString bundleID;
        Hooks hooks;
    };

    explicit AppDelegate(Setup setup, QObject* parent = nullptr);
    ~AppDelegate() override;

    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // The launch: account-free objects first, then the saved session, the
    // automatic sign-in or the sign-in window. Ends when what the user sees
    // first is decided (an automatic sign-in runs on by itself).
    QCoro::Task<void> applicationDidFinishLaunching();
    bool launched() const { return launched_; }

    AppModel* model() const { return model_.get(); }
    MainWindowController* mainWindow() const { return mainWindow_.get(); }
    // Further main windows, in opening order, each over its own model.
    struct OtherWindow {
        std::unique_ptr<AppModel> model;
        std::unique_ptr<MainWindowController> controller;
    };
    const std::vector<OtherWindow>& otherWindows() const { return otherWindows_; }
    // Separate windows of single to-dos, each over its own model.
    struct DetailWindow {
        std::unique_ptr<AppModel> model;
        std::unique_ptr<DetailWindowController> controller;
    };
    const std::vector<DetailWindow>& detailWindows() const { return detailWindows_; }
    SignInWindowController* signInWindow() override { return signInWindow_.get(); }
    // The menu bar every main window shows; none before the launch.
    MainMenu* mainMenu() const { return mainMenu_.get(); }
    QMenu* applicationMenu() const;
    Termination& termination() { return termination_; }

    // The session (SignInLaunch).
    void startSession(const Account& account, bool startsNewAccount) override;
    void showSignIn() override;
    void log(const QString& line) override;
    void signedIn(const Account& account, bool startsNewAccount, std::optional<QString> name);

    // Windows.
    void newWindow();
    void openWindow(const std::optional<Selection>& selection);
    // A separate detail window of one to-do: its open one to the front, else
    // a new one over a model of its own; nothing for a to-do not there.
    void openDetailWindow(const QString& taskID);
    // Closing a further window drops it and shuts its model down; the
    // shared coordinator goes on syncing.
    void watchClose(MainWindowController& controller);
    void showMainWindow();
    // A second start asked for the program: the main window, else the
    // sign-in window; held until the launch has decided.
    void reopen();

    // Sign-out: asks, then performSignOut; the latter asks nothing.
    void signOut();
    void performSignOut();
    // Ends once everything of the old session is gone, the sign-in window
    // shows and the server was told (or could not be).
    QCoro::Task<void> signOutFinished();

    // Quitting through the termination controller.
    void requestQuit();
    // The program's name and version in our own about box.
    void showAbout();
    // The account picture chooser as a sheet on the main window.
    void changePicture();

    // Links from outside, in the order given (AppDelegateLinks.cpp): a web
    // sign-in callback only to a waiting sign-in; a join link asks first in
    // the main window; a list link selects the list; a to-do link goes to
    // openTaskLinks; anything else is ignored. While signed out, or while
    // the sign-in window shows, links are dropped; links that come before
    // the launch has decided wait for it.
    void openLinks(const QStringList& links);
    // A search result of the desktop opened: selects its to-do in its list.
    // False when there is no session or no such to-do is stored.
    bool continueUserActivity(const QString& taskID);

    // The hand-off with the extensions (AppDelegateHandoff.cpp). The drain
    // applies the widget's ticks and imports the captured items of the
    // signed-in user, each step through the model's write path; a failure
    // whose sentence was shown before in this session is only logged.
    void drainSharedInbox();
    // The toast of an import: the one title, else the count.
    void announceSharedItems(const std::vector<TaskRecord>& tasks, AppModel& model);
    // Asks for one refresh a second from now unless one is asked for
    // already; later changes do not put it off.
    void scheduleSpotlightIndex();
    bool indexQueued() const { return indexQueued_; }
    // From a refresh's start until its index update and files are done.
    bool refreshing() const { return refreshing_ > 0; }
    // Updates the search index and writes the extensions' files, both off
    // the main thread; ends when both are done.
    QCoro::Task<void> refreshIndexAndExtensionFiles();

    // Push registration (AppDelegatePush.cpp): asks for a device token
    // while push is wanted, and hands a token to the server.
    void pushTurnedOn();
    void didRegisterForRemoteNotifications(const QByteArray& token);
    void didFailToRegisterForRemoteNotifications(const QString& reason);

    bool handles(const QString& selector) const override;
    bool validate(QAction* item) override;
    void perform(const QString& selector, QAction* sender) override;

    static QString signOutMessage(bool guest);
    static QString signOutInformative(bool guest);

signals:
    void sessionStarted();
    void signedOut();
    // After every push registration step.
    void pushDidChange();

private:
    void buildMenu();
    void openLink(const QString& link);
    void installPushOnHandler(AppModel& model);
    bool pushWanted() const;
    static QCoro::Task<void> sendPushDevice(QPointer<AppDelegate> self, std::shared_ptr<SocketTransport> transport,
                                           PushDevice device);
    void addMenu(MainWindowController& controller);
    // The hook that answers a menu action of a piece built elsewhere.
    const std::function<void(AppDelegate&)>* hookFor(const QString& selector) const;
    AppModel::Sources modelSources();
    bool makeModel(const Account& account, bool retried = false);
    void offerAfterFailure(const Account& account, const std::exception_ptr& error, bool retried);
    QString storePath() const;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void startTriggers(AppModel& model);
    void tellIfSignInIsNotKept(const Account& account);
    std::unique_ptr<MainWindowController> makeWindow(AppModel& model);
    QWidget* mainQWidget() const;
    void closeOtherWindow(MainWindowController* controller);
    static QCoro::Task<void> serverSignOut(QUrl base, QString token);
    QCoro::Task<void> localSignOut();
    static QCoro::Task<void> shutDownLater(std::unique_ptr<AppModel> model, std::unique_ptr<MainWindowController> window);

    Setup setup_;
    std::unique_ptr<AppModel> model_;
    std::unique_ptr<MainWindowController> mainWindow_;
    std::vector<OtherWindow> otherWindows_;
    std::vector<DetailWindow> detailWindows_;
    // AppDelegateDetailWindows.cpp.
    void closeDetailWindow(DetailWindowController* controller);
    QCoro::Task<void> closeDetailWindows();
    std::unique_ptr<SignInWindowController> signInWindow_;
    std::unique_ptr<MainMenu> mainMenu_;
    Termination termination_;
    bool launched_ = false;
    bool reopenPending_ = false;
    // An automatic sign-in runs on after the launch: a reopen meanwhile
    // waits for it, so that no sign-in window opens beside its session.
    bool signingInAutomatically_ = false;
    static QCoro::Task<void> followAutomaticSignIn(QPointer<AppDelegate> self, QCoro::Task<void> signIn);
    QStringList pendingLinks_;
    bool signingOut_ = false;
    bool toldSessionOnly_ = false;
    // The account whose store could not be opened: sign-out still ends its
    // session on the server.
    std::optional<Account> failedAccount_;
    std::optional<QCoro::Task<void>> signOutTask_;
    // Telling the server runs beside the local sign-out.
    std::optional<QCoro::Task<void>> serverSignOutTask_;
    std::vector<QMetaObject::Connection> triggers_;

    // The hand-off with the extensions (AppDelegateHandoff.cpp).
    SpotlightIndex& searchIndex() const;
    void startHandoff(AppModel& model);
    void drainWidgetTicks(AppModel& model);
    void drainCapturedItems(AppModel& model);
    static QCoro::Task<void> refreshAfterDelay(QPointer<AppDelegate> self, Clock* clock);
    static QCoro::Task<void> drainEvery(QPointer<AppDelegate> self, Clock* clock);
    void clearHandoff();
    QCoro::Task<void> handoffCleared();
    bool indexQueued_ = false;
    int refreshing_ = 0;
    // The sentences the drain's failures have shown this session.
    std::shared_ptr<AlertedSentences> alerted_;
    // One worker each, so that a sign-out's clearing comes after the
    // refresh already under way.
    std::unique_ptr<QThreadPool> indexQueue_;
    std::unique_ptr<QThreadPool> filesQueue_;
    std::vector<QFuture<void>> clearing_;
};

} // namespace tf::app
