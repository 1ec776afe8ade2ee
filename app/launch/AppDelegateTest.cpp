/*
 * Drives whole launches and quits of the delegate through the fixture, with a scripted prompter, a
 * secrets store and a server that can be stopped. Launch tests mostly prepare the home directory
 * first (saved account, damaged file, foreign or broken store), then launch and look at which
 * window, model and files result. Quitting tests queue local changes and check what the server
 * holds at the moment termination announces the quit. Prompter answers have to be queued before
 * the launch or action that asks, since the questions come up during that call.
 */
#include "app/launch/AppDelegate.h"

#include "app/page/PageEditor.h"
#include "app/page/PageTextView.h"
#include "core/model/values/JSONValue.h"
#include "core/store/Store.h"
#include "core/sync/PageReads.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/TaskEdits.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"
#include "testing/app/AppDelegateFixture.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

class Launch : public AppDelegateFixture {};

TEST_F(Launch, AutomaticSignInKeepsNoTokenInTheFileAndOpensTheInbox)
{
    app::AppDelegate::Setup s = setup();
    s.environment.insert(QStringLiteral("TF_SIGN_IN_EMAIL"), QStringLiteral("carol@example.org"));
    launch(std::move(s));
    ASSERT_TRUE(runUntil([&] { return inSession(); }));
    // A second wait, because the session can be open before the Inbox is selected.
    ASSERT_TRUE(runUntil([&] { return delegate->model()->selectionTitle() == QStringLiteral("Inbox"); }));
    EXPECT_TRUE(delegate->mainWindow()->window()->isVisible());

    const QJsonObject saved = QJsonDocument::fromJson(file(app::AppHome::accountFile()).value_or("")).object();
    EXPECT_EQ(saved.value(QStringLiteral("email")).toString(), QStringLiteral("carol@example.org"));
    EXPECT_FALSE(saved.contains(QStringLiteral("token")));
    // Searches the raw bytes as well: the key check above would miss a token saved under some
    // other name.
    EXPECT_FALSE(file(app::AppHome::accountFile())->contains(delegate->model()->account().token.toUtf8()));
    EXPECT_EQ(blockOn(secrets.read(delegate->model()->account().tokenItem())), delegate->model()->account().token);
}

// A second start hands over a reopen while the first still signs in: the
// session's window is all that shows.
TEST_F(Launch, AReopenDuringTheAutomaticSignInWaitsForIt)
{
    app::AppDelegate::Setup s = setup();
    s.environment.insert(QStringLiteral("TF_SIGN_IN_EMAIL"), QStringLiteral("erin@example.org"));
    launch(std::move(s));
    // No events have been run since the launch, so the sign-in can't have finished; without this
    // check the reopen might be tested too late to matter.
    ASSERT_FALSE(inSession()) << "the sign-in is still under way";
    delegate->reopen();
    ASSERT_TRUE(runUntil([&] { return inSession(); }));
    drainEvents();
    EXPECT_EQ(delegate->signInWindow(), nullptr);
    QStringList shown;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        // Windows without a title are left out of the count; the titles that remain are joined
        // into the failure message.
        if (window->isVisible() && window->isWindow() && !window->windowTitle().isEmpty()) {
            shown.append(window->windowTitle());
        }
    }
    EXPECT_EQ(shown.size(), 1) << shown.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(delegate->mainWindow()->window()->isVisible());
}

TEST_F(Launch, ASavedAccountWinsOverTheSignInAddress)
{
    const app::Account ann = saveAnn();
    // The bytes are kept rather than the parsed account, so even a rewrite with the same content
    // but another layout would show.
    const QByteArray before = *file(app::AppHome::accountFile());
    app::AppDelegate::Setup s = setup();
    s.environment.insert(QStringLiteral("TF_SIGN_IN_EMAIL"), QStringLiteral("dave@example.org"));
    launch(std::move(s));
    ASSERT_TRUE(inSession()) << "the saved session opens during the launch itself";
    EXPECT_EQ(delegate->model()->account(), ann);
    // Gives a sign-in started by mistake the chance to run before the file and the account are
    // compared again.
    drainEvents();
    EXPECT_EQ(file(app::AppHome::accountFile()), before) << "no sign-in saved another account";
    EXPECT_EQ(delegate->model()->account(), ann);
}

TEST_F(Launch, ADamagedAccountFileShowsTheSignInWindowAndStays)
{
    // Three kinds of damage: text that isn't JSON, an object with no userID, and valid JSON that
    // is an array where an object is expected.
    const QByteArray cases[] = {
        "{not json",
        R"({"server":"http://127.0.0.1:1","email":"a@example.org"})",
        R"(["server","email","userID"])",
    };
    for (const QByteArray& damaged : cases) {
        SCOPED_TRACE(damaged.toStdString());
        put(app::AppHome::accountFile(), damaged);
        launch();
        EXPECT_EQ(delegate->model(), nullptr);
        ASSERT_NE(delegate->signInWindow(), nullptr);
        EXPECT_TRUE(delegate->signInWindow()->window()->isVisible());
        EXPECT_EQ(file(app::AppHome::accountFile()), damaged);
        // Each case needs a delegate of its own; the next pass writes its file and launches
        // afresh.
        closeDelegate();
    }
}

TEST_F(Launch, AStoreOfAnotherUserIsSetAsideNeverOpened)
{
    {
        // The inner scope closes this store before the launch, which has to rename the file and
        // open a new one in its place.
        Store other(QDir(home).filePath(app::AppHome::storeFile()));
        other.setMeta(QStringLiteral("user_id"), bob.userId);
    }
    saveAnn();
    launch();
    ASSERT_TRUE(inSession());
    // A new store that has recorded nobody yet passes through value_or; only another user's id
    // fails here.
    EXPECT_EQ(delegate->model()->store().meta(QStringLiteral("user_id")).value_or(ann.userId), ann.userId);
    const QStringList aside = QDir(home).entryList({QStringLiteral("store.sqlite.aside-*")}, QDir::Files);
    ASSERT_FALSE(aside.isEmpty());
    // The pattern also matches journals moved along with the store. Names are sorted, and the main
    // file's name is the start of theirs, so it comes first.
    EXPECT_EQ(Store(QDir(home).filePath(aside.first())).meta(QStringLiteral("user_id")), bob.userId);
}

TEST_F(Launch, AStoreThatCannotOpenOffersToStartAgainFromTheServer)
{
    saveAnn();
    // 8192 bytes of "x" lack the header every SQLite database begins with, so the file is there
    // but can't be opened as a store.
    put(app::AppHome::storeFile(), QByteArray(8192, 'x'));
    // Answers are used in the order queued: "OK" for the alert about the store, then the choice in
    // the question that follows.
    prompter.answer(QStringLiteral("OK"));
    prompter.answer(QStringLiteral("Sync Again"));
    launch();
    // Has to be an ASSERT, since the next line reads the second question by index.
    ASSERT_EQ(prompter.asked().size(), 2u);
    EXPECT_EQ(prompter.asked()[1].message, QStringLiteral("Start again from the server?"));
    ASSERT_TRUE(inSession());
    ASSERT_TRUE(runUntil([&] { return synced(); }));
    EXPECT_FALSE(QDir(home).entryList({QStringLiteral("store.sqlite.aside-*")}, QDir::Files).isEmpty());
}

TEST_F(Launch, AStoreThatCannotOpenOpensNoWindowWhenTheUserQuits)
{
    saveAnn();
    put(app::AppHome::storeFile(), QByteArray(8192, 'x'));
    prompter.answer(QStringLiteral("OK"));
    prompter.answer(QStringLiteral("Quit Tallyforge"));
    launch();
    EXPECT_EQ(delegate->model(), nullptr);
    EXPECT_EQ(delegate->mainWindow(), nullptr);
    EXPECT_EQ(quits, 1);
    // Compares the whole content, so a store moved away, replaced or emptied would all fail.
    EXPECT_EQ(file(app::AppHome::storeFile()), QByteArray(8192, 'x')) << "nothing was set aside unasked";
}

TEST_F(Launch, AnAccountWithoutAUsableServerShowsTheSignInWindow)
{
    // Everything but the server is in order: the file has its three fields and the token is
    // written to the secrets below, so the address alone decides the outcome.
    app::Account broken{QStringLiteral("not a server"), annMail, QString::fromUtf8(ann.token), ann.userId};
    QDir().mkpath(home);
    put(app::AppHome::accountFile(),
        QJsonDocument(QJsonObject{{"server", broken.server}, {"email", broken.email}, {"userID", broken.userID}})
            .toJson());
    blockOn(secrets.write(broken.tokenItem(), broken.token));
    prompter.answer(QStringLiteral("OK"));
    launch();
    EXPECT_EQ(delegate->model(), nullptr);
    ASSERT_NE(delegate->signInWindow(), nullptr);
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_TRUE(prompter.asked()[0].informative.contains(QStringLiteral("doesn't look right")));
}

TEST_F(Launch, TheHooksOfOtherPiecesRunInTheirOrder)
{
    saveAnn();
    std::vector<std::string> ran;
    app::AppDelegate::Setup s = setup();
    // Makes a hook that only records its name. The generic parameter pack lets the same helper fit
    // hooks that pass a delegate, a model or nothing.
    const auto note = [&ran](const char* name) { return [&ran, name](auto&&...) { ran.emplace_back(name); }; };
    s.startUpdater = note("updater");
    s.hooks.installServices = [&](app::AppDelegate& d) {
        // The recorded text depends on whether the menu exists yet, so the list compared below
        // proves that order as well.
        ran.emplace_back(d.applicationMenu() ? "services after the menu" : "services");
    };
    s.hooks.installHotKey = note("hot key");
    s.hooks.notificationsStart = note("notifications");
    s.hooks.pushOnHandler = note("push");
    s.hooks.agentsStart = note("agents");
    s.hooks.snapshotMode = note("snapshot");
    s.hooks.signedOut = note("signed out");
    launch(std::move(s));
    EXPECT_EQ(ran, (std::vector<std::string>{"updater", "services after the menu", "hot key", "notifications", "push",
                       "agents", "snapshot"}));
    ran.clear();
    delegate->performSignOut();
    // The clock is moved on by a second in each pass, so a step of the sign-out that waits on it
    // can go on.
    ASSERT_TRUE(runUntil([&] {
        clock.advance(std::chrono::seconds(1));
        return delegate->signInWindow() != nullptr;
    }));
    // The list was emptied after the launch, so this shows that the hook ran once and that no
    // launch hook ran again.
    EXPECT_EQ(ran, (std::vector<std::string>{"signed out"}));
}

TEST_F(Launch, AsATestHostNothingIsInstalledOrShown)
{
    // With an account saved, a launch would normally open a session, so the null model below comes
    // from the test-host check.
    saveAnn();
    bool updater = false;
    app::AppDelegate::Setup s = setup();
    // This variable marks the run as a test host's: launched() still turns true, but the launch
    // leaves out the updater, the menu and the windows.
    s.environment.insert(QStringLiteral("XCTestConfigurationFilePath"), QString());
    s.startUpdater = [&](app::AppDelegate&) { updater = true; };
    launch(std::move(s));
    EXPECT_TRUE(delegate->launched());
    EXPECT_FALSE(updater);
    EXPECT_EQ(delegate->applicationMenu(), nullptr);
    EXPECT_EQ(delegate->model(), nullptr);
    EXPECT_EQ(delegate->signInWindow(), nullptr);
}

TEST_F(Launch, ASignInKeptOnlyForThisRunIsToldOnce)
{
    for (const bool sessionOnly : {false, true}) {
        SCOPED_TRACE(sessionOnly);
        saveAnn();
        // The prompter is shared by both passes and keeps its earlier questions, so each pass
        // counts from here.
        const std::size_t before = prompter.asked().size();
        app::AppDelegate::Setup s = setup();
        s.keptForThisSessionOnly = [sessionOnly](const app::Account&) { return sessionOnly; };
        if (sessionOnly) {
            prompter.answer(QStringLiteral("OK"));
        }
        launch(std::move(s));
        ASSERT_TRUE(inSession()) << "the session runs either way";
        drainEvents();
        ASSERT_EQ(prompter.asked().size(), before + (sessionOnly ? 1 : 0));
        if (sessionOnly) {
            EXPECT_EQ(prompter.asked().back().message, QStringLiteral("Tallyforge can't keep you signed in"));
            // The alert belongs to the session's window, which therefore has to exist before the
            // question is asked.
            EXPECT_EQ(prompter.asked().back().window, delegate->mainWindow()->window());
        }
        closeDelegate();
    }
}

class Quitting : public AppDelegateFixture {};

TEST_F(Quitting, SignedOutQuitsAtOnce)
{
    launch();
    ASSERT_EQ(delegate->model(), nullptr);
    // With no session there is nothing to send, so the quit is counted within the call itself,
    // without running events.
    delegate->requestQuit();
    EXPECT_EQ(quits, 1);
}

TEST_F(Quitting, AQueuedChangeReachesTheServerBeforeTheQuitEnds)
{
    saveAnn();
    launch();
    ASSERT_TRUE(runUntil([&] { return synced(); }));
    const ListRecord list = delegate->model()->engine().tasks().createList(QStringLiteral("Errands"));
    bool pushedWhenQuitting = false;
    // Asks the server at the moment the quit is announced. A check after the wait couldn't tell a
    // push before the quit from one that came later.
    QObject::connect(&delegate->termination(), &app::Termination::quitting,
        [&] { pushedWhenQuitting = !st::items(ann.getIds(QStringLiteral("/lists"), {list.id}).body, "objects").empty(); });
    delegate->requestQuit();
    // The second request comes while the first one's round is running; the count after drainEvents
    // shows that it adds no quit of its own.
    delegate->requestQuit();
    EXPECT_EQ(quits, 0) << "the last round is still running";
    EXPECT_TRUE(delegate->termination().running());
    ASSERT_TRUE(runUntil([&] { return quits > 0; }));
    EXPECT_TRUE(pushedWhenQuitting);
    drainEvents();
    EXPECT_EQ(quits, 1) << "the second request waited for the first";
}

TEST_F(Quitting, APageTypedAndNotYetSavedReachesTheServerBeforeTheQuitEnds)
{
    saveAnn();
    launch();
    ASSERT_TRUE(runUntil([&] { return synced(); }));
    app::AppModel& model = *delegate->model();
    const ListRecord list = model.engine().tasks().createList(QStringLiteral("Errands"));
    const QString task = model.engine().tasks().createTask(list.id, QStringLiteral("Paint"), {}).id;
    QWidget host;
    // The host widget owns the editor and deletes it at the end of the test.
    auto* editor = new app::PageEditor(model, task, &host);
    editor->textView()->textCursor().insertText(QStringLiteral("Last words"));
    // Makes sure the text is still only in the editor; had it been saved already, the quit would
    // have nothing to prove.
    ASSERT_TRUE(editor->hasUnsavedText());
    bool pushedWhenQuitting = false;
    QObject::connect(&delegate->termination(), &app::Termination::quitting, [&] {
        const std::optional<PageRecord> page = PageReads::page(model.store(), task);
        // A page that isn't in the local store yet counts as not pushed.
        pushedWhenQuitting =
            page && !st::items(ann.getIds(QStringLiteral("/pages"), {page->id}).body, "objects").empty();
    });
    delegate->requestQuit();
    ASSERT_TRUE(runUntil([&] { return quits > 0; }));
    EXPECT_TRUE(pushedWhenQuitting);
}

TEST_F(Quitting, OfflineTheRoundFailsAndTheQuitGoesOn)
{
    saveAnn();
    launch();
    // Everything else is synced first, so the new list is what the failing round has to send.
    ASSERT_TRUE(runUntil([&] { return synced(); }));
    delegate->model()->engine().tasks().createList(QStringLiteral("Errands"));
    harness.stop();
    delegate->requestQuit();
    ASSERT_TRUE(runUntil([&] { return quits > 0; }));
    // Leaves the harness running, as the test found it.
    harness.startAgain();
}

TEST_F(Quitting, ClosingTheLastWindowDoesNotQuit)
{
    saveAnn();
    launch();
    delegate->mainWindow()->window()->close();
    drainEvents();
    EXPECT_EQ(quits, 0);
    // The model outlives its window, which is why reopen can show the window again without a new
    // sign-in.
    EXPECT_TRUE(inSession());
    delegate->reopen();
    EXPECT_TRUE(delegate->mainWindow()->window()->isVisible());
}

} // namespace
} // namespace tf::testing
