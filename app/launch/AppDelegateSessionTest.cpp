/*
 * Drives the delegate through whole launches against a test server, with a scripted prompter and a
 * clock that moves only when a test advances it. The sign-out tests check what is gone afterwards,
 * locally and on the server; the window tests cover placement, closing and menu routing; the last
 * one renders pictures of the main window. Much of the work finishes asynchronously, so tests poll
 * with runUntil instead of checking at once. Prompter answers are queued before the action that
 * asks.
 */
#include "app/launch/AppDelegate.h"

#include "app/window/MainMenu.h"
#include "app/window/MainWindowController.h"
#include "core/net/SocketTransport.h"
#include "core/net/SyncCoordinator.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/TaskEdits.h"
#include "core/themes/TfVersion.h"
#include "kit/drawing/Pictures.h"
#include "testing/app/AppDelegateFixture.h"
#include "testing/app/Gallery.h"
#include "testing/store/RecordMakers.h"

#include <QApplication>
#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Shares a starting point and one list of final checks, so that each way of signing out is held to
// the same result.
class SignOut : public AppDelegateFixture {
protected:
    // Ann's session, synced once, with a file of the user's own in the home.
    void signedInAsAnn()
    {
        saveAnn();
        // Not one of the program's own files; expectSignedOut later checks that sign-out left it
        // alone.
        put(QStringLiteral("notes.txt"), "mine");
        launch();
        ASSERT_TRUE(runUntil([&] { return synced() && delegate->model()->store().me(); }));
    }

    // Takes the store as a weak_ptr on purpose: a shared one held by the test would itself keep
    // the database open and the expiry check could never pass. Callers must fetch the account and
    // the handle before signing out, because the model is gone afterwards.
    void expectSignedOut(const app::Account& account, std::weak_ptr<Store> store)
    {
        // The coordinator's own waits run on the test's clock: time passes
        // until every holder of the store has let go.
        ASSERT_TRUE(runUntil([&] {
            // Each poll moves the clock one second, so a wait of five seconds on that clock ends
            // after about five polls, without real time having to pass.
            clock.advance(std::chrono::seconds(1));
            return delegate->signInWindow() != nullptr;
        }));
        EXPECT_TRUE(store.expired()) << "the database was closed before its file went";
        EXPECT_EQ(delegate->model(), nullptr);
        EXPECT_EQ(delegate->mainWindow(), nullptr);
        EXPECT_TRUE(delegate->otherWindows().empty());
        ASSERT_NE(delegate->signInWindow(), nullptr);
        EXPECT_TRUE(delegate->signInWindow()->window()->isVisible());
        // Three kinds of trace are checked: the known files, the account file and the token in the
        // secret store. The user's own file must still be there.
        for (const QString& name : app::AppHome::knownFiles()) {
            EXPECT_FALSE(file(name)) << name.toStdString();
        }
        EXPECT_FALSE(file(app::AppHome::accountFile()));
        EXPECT_EQ(blockOn(secrets.read(account.tokenItem())), std::nullopt);
        EXPECT_EQ(file(QStringLiteral("notes.txt")), QByteArray("mine"));
    }
};

// Runs the same cancelled sign-out for an ordinary account and a guest, whose warning is stronger
// because without an email there is no way back in. Each pass launches afresh and closes the
// delegate at its end, so the second case starts without the first one's session.
TEST_F(SignOut, TheConfirmationSaysWhatIsLostAndCancelChangesNothing)
{
    struct Case {
        bool guest;
        const char* message;
        const char* informativeStart;
    };
    const Case cases[] = {
        {false, "Sign out?", "Changes that haven't synced yet are lost"},
        {true, "Sign out and lose everything?", "This account has no email"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        if (c.guest) {
            blockOn(app::Account::guest(harness.base(), secrets));
        } else {
            saveAnn();
        }
        launch();
        ASSERT_TRUE(runUntil([&] { return synced() && delegate->model()->store().me(); }));
        // Kept as bytes, so that after Cancel the comparison catches even a rewrite of the account
        // file.
        const QByteArray saved = *file(app::AppHome::accountFile());
        prompter.answer(QStringLiteral("Cancel"));
        delegate->signOut();
        ASSERT_FALSE(prompter.asked().empty());
        const kit::Prompt& asked = prompter.asked().back();
        EXPECT_EQ(asked.message, QString::fromUtf8(c.message));
        EXPECT_TRUE(asked.informative.startsWith(QString::fromUtf8(c.informativeStart)));
        EXPECT_EQ(asked.buttons, (QStringList{QStringLiteral("Sign Out"), QStringLiteral("Cancel")}));
        // Lets any queued work run first; otherwise a sign-out started in spite of Cancel could go
        // unnoticed by the checks below.
        drainEvents();
        EXPECT_TRUE(inSession());
        EXPECT_EQ(file(app::AppHome::accountFile()), saved);
        closeDelegate();
    }
}

TEST_F(SignOut, ForgetsEverythingLocalEndsTheServerSessionAndShowsTheSignInWindow)
{
    signedInAsAnn();
    const app::Account account = delegate->model()->account();
    const std::weak_ptr<Store> store = delegate->model()->storeHandle();
    // Opens a second window so that the later check for no other windows has something to prove,
    // and so that a second model must let go of the store too.
    delegate->openWindow(std::nullopt);
    prompter.answer(QStringLiteral("Sign Out"));
    delegate->signOut();
    expectSignedOut(account, store);
    // Polled because the server's side may end after the local state has gone and the sign-in
    // window is showing.
    ASSERT_TRUE(runUntil([&] { return ann.get(QStringLiteral("/root")).status == 401; }))
        << "the server ended the old session";
}

TEST_F(SignOut, OfflineTheLocalStateGoesAtOnce)
{
    signedInAsAnn();
    const app::Account account = delegate->model()->account();
    const std::weak_ptr<Store> store = delegate->model()->storeHandle();
    harness.stop();
    // Called directly, which skips the confirmation, so no prompter answer is queued.
    delegate->performSignOut();
    expectSignedOut(account, store);
    // The server's answer first: the local state may go before its try ends.
    blockOn(delegate->signOutFinished());
    harness.startAgain();
    drainEvents();
    // A status of 200 means that the old session still works: the sign-out that failed while the
    // server was down was not sent again once it came back.
    EXPECT_EQ(ann.get(QStringLiteral("/root")).status, 200) << "the failed server sign-out was not repeated";
}

// Signs out straight after asking for a sync, with an unsent list waiting and no polling in
// between, so that the teardown meets work in progress. Expiry of the store then shows that the
// engine and coordinator released it.
TEST_F(SignOut, DuringAPushTheStoreClosesAfterTheEngineLetGo)
{
    signedInAsAnn();
    const app::Account account = delegate->model()->account();
    const std::weak_ptr<Store> store = delegate->model()->storeHandle();
    delegate->model()->engine().tasks().createList(QStringLiteral("Errands"));
    delegate->model()->coordinator().syncNow();
    delegate->performSignOut();
    expectSignedOut(account, store);
}

class Windows : public AppDelegateFixture {};

// Opens two windows in a chain. The second is placed from the main window and the third from the
// second, so with the main window at (100, 100) they land at (128, 128) and (156, 156).
TEST_F(Windows, EachNewWindowIsOffsetFromTheKeyWindowAndShowsItsSelection)
{
    saveAnn();
    launch();
    ASSERT_TRUE(inSession());
    QMainWindow* main = delegate->mainWindow()->window();
    // newWindow reads the application's active window, so the test sets it explicitly instead of
    // relying on the desktop to give focus.
    QApplication::setActiveWindow(main);
    delegate->mainWindow()->model().setSelection(app::Selection::search(QStringLiteral("paint")));

    delegate->newWindow();
    ASSERT_EQ(delegate->otherWindows().size(), 1u);
    QMainWindow* second = delegate->otherWindows()[0].controller->window();
    EXPECT_EQ(second->geometry().topLeft(), main->geometry().topLeft() + QPoint(28, 28));
    EXPECT_EQ(delegate->otherWindows()[0].model->selection(), app::Selection::search(QStringLiteral("paint")));
    // A further window has a model of its own, separate from the session's primary one.
    EXPECT_FALSE(delegate->otherWindows()[0].model->isPrimary());

    QApplication::setActiveWindow(second);
    delegate->newWindow();
    ASSERT_EQ(delegate->otherWindows().size(), 2u);
    QMainWindow* third = delegate->otherWindows()[1].controller->window();
    EXPECT_EQ(third->geometry().topLeft(), second->geometry().topLeft() + QPoint(28, 28));
    EXPECT_EQ(third->menuBar()->actions().size(), 7);
}

// Closing a further window shuts its model down, and that must not take the shared connection with
// it. A connected transport alone would not prove this, so a list is then created on the server
// and has to reach the main store.
TEST_F(Windows, ClosingAFurtherWindowKeepsSyncing)
{
    saveAnn();
    launch();
    ASSERT_TRUE(runUntil([&] { return synced() && delegate->model()->transport().isConnected(); }));
    delegate->openWindow(std::nullopt);
    ASSERT_EQ(delegate->otherWindows().size(), 1u);
    delegate->otherWindows()[0].controller->window()->close();
    // The entry is removed by a queued call after the close event, so it is still in the list
    // right after close() returns.
    ASSERT_TRUE(runUntil([&] { return delegate->otherWindows().empty(); }));
    drainEvents();
    EXPECT_TRUE(delegate->model()->transport().isConnected());
    const QString garden = st::newId();
    ok(ann.createList(garden, QStringLiteral("Garden")));
    ASSERT_TRUE(runUntil([&] {
        // Half a second per poll lets waits on the test's clock run out, so the new list can
        // arrive.
        clock.advance(std::chrono::milliseconds(500));
        return delegate->model()->store().fetch<ListRecord>(garden).has_value();
    }));
}

// Launches without a saved account, so the items that need a session must be disabled while About
// and Quit still answer.
TEST_F(Windows, TheMenuRoutesTheApplicationsActionsToTheDelegate)
{
    launch();
    QMenu* menu = delegate->applicationMenu();
    ASSERT_NE(menu, nullptr);
    const auto item = [&](const char* selector) { return delegate->mainMenu()->items(QString::fromLatin1(selector)).at(0); };
    // The enabled states are read only after this call, which brings the items up to date with
    // their current responders.
    router.validateMenu(menu);
    EXPECT_FALSE(item("signOut:")->isEnabled()) << "nobody is signed in";
    EXPECT_FALSE(item("changePicture:")->isEnabled());
    // Their pieces are not in this build: no responder, so disabled.
    EXPECT_FALSE(item("installCommandLineTool:")->isEnabled());
    EXPECT_TRUE(item("orderFrontStandardAboutPanel:")->isEnabled());
    EXPECT_TRUE(router.send(QStringLiteral("terminate:")));
    EXPECT_EQ(quits, 1);
}

// Sets two of the Help menu's hooks and leaves one out. The items with a hook are enabled and
// reach it; the one without is disabled, and sending its action returns false.
TEST_F(Windows, PiecesBuiltElsewhereAnswerTheirItemsThroughTheirHooks)
{
    std::vector<std::string> ran;
    app::AppDelegate::Setup s = setup();
    s.hooks.showKeyboardShortcuts = [&](app::AppDelegate&) { ran.emplace_back("shortcuts"); };
    s.hooks.sendDiagnosticReport = [&](app::AppDelegate&) { ran.emplace_back("report"); };
    launch(std::move(s));
    QMenu* help = delegate->mainMenu()->helpMenu();
    router.validateMenu(help);
    std::vector<bool> enabled;
    // Separators are skipped so that the expected list holds only real items: the first and last
    // have hooks, the middle one has none.
    for (const QAction* item : help->actions()) {
        if (!item->isSeparator()) {
            enabled.push_back(item->isEnabled());
        }
    }
    EXPECT_EQ(enabled, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(router.send(QStringLiteral("showKeyboardShortcuts:")));
    EXPECT_TRUE(router.send(QStringLiteral("sendDiagnosticReport:")));
    EXPECT_FALSE(router.send(QStringLiteral("showQuickAddTips:")));
    EXPECT_EQ(ran, (std::vector<std::string>{"shortcuts", "report"}));
}

TEST_F(Windows, AboutShowsTheProgramsVersionAndChangePictureWorksOnTheMainWindow)
{
    saveAnn();
    launch();
    ASSERT_TRUE(inSession());
    // Launching may already have asked something, so the test counts from here: with 1 prompt so
    // far, About must bring it to 2.
    const std::size_t before = prompter.asked().size();
    prompter.answer(QStringLiteral("OK"));
    EXPECT_TRUE(router.send(QStringLiteral("orderFrontStandardAboutPanel:")));
    drainEvents();
    ASSERT_EQ(prompter.asked().size(), before + 1);
    EXPECT_EQ(prompter.asked().back().message, QStringLiteral("Tallyforge"));
    EXPECT_TRUE(prompter.asked().back().informative.startsWith(QStringLiteral("Version ") + TfVersion::number()));
    QAction* picture = delegate->mainMenu()->items(QStringLiteral("changePicture:")).at(0);
    router.validateMenu(delegate->applicationMenu());
    EXPECT_TRUE(picture->isEnabled());
}

// The setup supplies both the updater's start and its check. The start must run exactly once, and
// before the application menu is built.
TEST_F(Windows, TheUpdateCheckIsOfferedOnlyWithAnUpdater)
{
    int checks = 0;
    int started = 0;
    app::AppDelegate::Setup s = setup();
    s.startUpdater = [&](app::AppDelegate& d) {
        ++started;
        EXPECT_EQ(d.applicationMenu(), nullptr) << "the updater comes before the menu";
    };
    s.checkForUpdates = [&] { ++checks; };
    launch(std::move(s));
    EXPECT_EQ(started, 1);
    // value() gives null when the menu has fewer than two entries, so a missing item fails the
    // assertion below and is not read out of range.
    QAction* first = delegate->applicationMenu()->actions().value(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(kit::ActionRouter::title(first), QStringLiteral("Check for Updates\u2026"));
    EXPECT_TRUE(router.send(QStringLiteral("checkForUpdates:")));
    EXPECT_EQ(checks, 1);
}

class LaunchPicture : public AppDelegateFixture {};

// Seeds the server before launching, waits until the list has arrived, then renders the window
// once in light and once in dark mode.
TEST_F(LaunchPicture, TheMainWindowRightAfterLaunchingIntoASeededAccount)
{
    const QString list = st::newId();
    ok(ann.createList(list, QStringLiteral("Groceries")));
    for (const char* title : {"Milk", "Bread", "Coffee beans"}) {
        ok(ann.createTask(st::newId(), list, QString::fromLatin1(title)));
    }
    saveAnn();
    launch();
    ASSERT_TRUE(runUntil([&] {
        clock.advance(std::chrono::milliseconds(500));
        return synced() && delegate->model()->store().fetch<ListRecord>(list).has_value();
    }));
    app::AppModel& model = *delegate->model();
    QMainWindow* window = delegate->mainWindow()->window();
    // A fixed size keeps the pictures comparable from run to run.
    window->resize(1000, 640);
    const Gallery gallery(QStringLiteral("launch"));
    for (const char* mode : {"light", "dark"}) {
        SettingRecord setting = makeSetting(QStringLiteral("s-appearance"), model.account().userID);
        setting.key = QStringLiteral("appearance");
        setting.value = QString::fromLatin1(mode);
        model.store().write([&](sql::Handle& h) {
            // The record keeps one id across both passes: if no row exists yet, light finds
            // nothing to update and inserts, and dark then updates that same row.
            if (!RowCoding::update(h, setting)) {
                RowCoding::insert(h, setting);
            }
        });
        // The write goes straight to the store, so the model has to be told before the window can
        // show the new appearance.
        model.noteStoreChange();
        clock.advance(std::chrono::seconds(3));
        drainEvents();
        const QString path = gallery.path(QStringLiteral("signed-in-") + QString::fromLatin1(mode));
        // An older picture is removed first; otherwise the size check could pass on a leftover
        // file when rendering wrote nothing.
        QFile::remove(path);
        kit::Pictures::renderPNG(window, path);
        EXPECT_GT(QFileInfo(path).size(), 0);
    }
    EXPECT_EQ(model.selectionTitle(), QStringLiteral("Inbox"));
}

} // namespace
} // namespace tf::testing
