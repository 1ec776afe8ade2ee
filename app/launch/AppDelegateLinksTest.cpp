/*
 * Checks how links, start messages, search results and push tokens reach a running session. The
 * link tests run the delegate against a local server, with Ann's and Bob's clients acting beside
 * the program, a scripted prompter answering its dialogs and a hook recording the to-do links. The
 * push tests use a second server with push switched on and a registrar that the test fires by
 * hand. Work finishes through the event loop, so a test queues its answers first, triggers the
 * step, then waits with runUntil or drainEvents before it looks at the result.
 */
#include "app/launch/AppDelegate.h"

#include "app/launch/IncomingLink.h"
#include "app/launch/StartMessage.h"
#include "app/shell/ProgramPasteboard.h"
#include "app/window/MainWindowController.h"
#include "core/accounts/InviteLinkRequests.h"
#include "core/net/PushSetting.h"
#include "core/net/SocketTransport.h"
#include "core/net/UserFacingError.h"
#include "core/store/Store.h"
#include "kit/actions/DialogPrompter.h"
#include "kit/desktop/AppPasteboard.h"
#include "kit/desktop/ApplicationPalette.h"
#include "platform/notifications/PushRegistrar.h"
#include "platform/sql/Database.h"
#include "testing/app/AppDelegateFixture.h"
#include "testing/app/Gallery.h"

#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>

#include <algorithm>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::IncomingLink;
using app::Selection;

TEST(IncomingLinks, EachFormByItsOwnRuleAndIdsCheckedBeforeUse)
{
    struct Case {
        QString text;
        IncomingLink::Form form;
        QString value;
    };
    const QString id = QStringLiteral("0f5c3a1e-2b7d-4c8e-9a6f-1d2e3f4a5b6c");
    using F = IncomingLink::Form;
    // List links yield the bare id: empty path parts are skipped and whatever follows the id is
    // ignored, so "list//<id>/more" gives the id. Join and to-do links yield the whole text.
    // Scheme and host must be lower case for list and join, while to-do links accept any case and
    // keep it in the value. An escaped slash, ".." or an id of 129 letters makes the link
    // Form::other with an empty value.
    const std::vector<Case> cases{
        {"tallyforge://list/" + id, F::list, id},
        {"tallyforge://list//" + id + "/more", F::list, id},
        {"tallyforge://list/" + id + "?from=widget", F::list, id},
        {"tallyforge://list/", F::other, {}},
        {"tallyforge://list", F::other, {}},
        {"tallyforge://list/..", F::other, {}},
        {"tallyforge://list/a%2Fb", F::other, {}},
        {"tallyforge://list/" + QString(129, QLatin1Char('a')), F::other, {}},
        {"Tallyforge://list/" + id, F::other, {}},
        {"tallyforge://LIST/" + id, F::other, {}},
        {"tallyforge://join/Ab-_9xyz", F::join, "tallyforge://join/Ab-_9xyz"},
        {"Tallyforge://join/Ab-_9xyz", F::other, {}},
        {"tallyforge://JOIN/Ab-_9xyz", F::other, {}},
        {"tallyforge://join/", F::other, {}},
        {"tallyforge://join/ab/../cd", F::other, {}},
        {"tallyforge://join/ab%2Fcd", F::other, {}},
        {"tf://task/" + id, F::task, "tf://task/" + id},
        {"TF://TASK/" + id, F::task, "TF://TASK/" + id},
        {"Tallyforge://Task/" + id, F::task, "Tallyforge://Task/" + id},
        {"tallyforge://add", F::other, {}},
        {"https://example.org/list/" + id, F::other, {}},
        {"tallyforge:list/" + id, F::other, {}},
        {"not a link", F::other, {}},
    };
    for (const Case& c : cases) {
        const IncomingLink read = IncomingLink::read(c.text);
        EXPECT_EQ(read.form, c.form) << c.text.toStdString();
        EXPECT_EQ(read.value, c.value) << c.text.toStdString();
    }
}

// The message must carry a space, capitals and a non-ASCII letter through encode and decode
// unchanged. links() leaves out the program name and the "--verbose" switch.
TEST(StartMessages, LinksTravelExactlyAndAnythingElseIsRefused)
{
    const QStringList links{QStringLiteral("Tallyforge://Task/x y"), QStringLiteral("tallyforge://list/é")};
    EXPECT_EQ(app::StartMessage::links({"tallyforge", "--verbose", links[0], links[1]}), links);
    EXPECT_EQ(app::StartMessage::encode({}), QByteArray("reopen"));
    const QByteArray message = app::StartMessage::encode(links);
    // The encoded form stays within printable ASCII, 0x20 to 0x7E, although one link contains "é".
    for (const char c : message) {
        EXPECT_TRUE(c >= 0x20 && c < 0x7F);
    }
    EXPECT_EQ(app::StartMessage::decode(message), links);
    // An empty list is a valid answer meaning "reopen", and differs from nullopt, which means the
    // message was refused.
    EXPECT_EQ(app::StartMessage::decode("reopen"), QStringList());
    // These cover nothing at all, a verb without its payload, a payload that can't be decoded,
    // trailing text after "reopen" and an unknown verb.
    for (const char* garbage : {"", "open", "open !!", "reopen now", "close abc"}) {
        EXPECT_EQ(app::StartMessage::decode(garbage), std::nullopt) << garbage;
    }
}

class Links : public AppDelegateFixture {
protected:
    QStringList taskLinks;

    app::AppDelegate::Setup linkSetup()
    {
        app::AppDelegate::Setup s = setup();
        // The hook records the link text instead of opening anything, so a test can compare both
        // the order and the exact spelling.
        s.hooks.openTaskLinks = [this](const QString& link, app::MainWindowController&) { taskLinks << link; };
        return s;
    }

    // Bob's session, synced.
    void bobSignedIn()
    {
        const app::Account account{harness.base(), bobMail, QString::fromUtf8(bob.token), bob.userId};
        // The account must be in the secrets before launch, which then starts with a session
        // instead of the sign-in window.
        blockOn(account.save(secrets));
        launch(linkSetup());
        ASSERT_TRUE(runUntil([&] { return synced() && delegate->model()->store().me(); }));
    }

    // Ann makes the link, so she needs access to the list or folder. The column is "list_id" or
    // "shared_folder_id" and says what the id names. The result is the bare token, to which the
    // caller adds the link's prefix.
    QString inviteToken(const char* column, const QString& id)
    {
        const st::HttpResult made =
            ann.post(QStringLiteral("/invite_links"), JSONValue::object({{column, id}, {"role", "editor"}}));
        EXPECT_EQ(made.status, 200) << made.raw.toStdString();
        return st::textAt(st::at(made.body, "link"), "token");
    }

    // Join requests the stand-in has seen, from anyone.
    int joinRequests() const
    {
        // The count runs over the server's whole log, so it adds up across a test and is not reset
        // between steps.
        return int(std::count_if(harness.logLines.begin(), harness.logLines.end(),
            [](const QString& line) { return line.contains(QStringLiteral("/invite_links/join")); }));
    }

    bool bobSees(const QString& listID)
    {
        // Asks the server through Bob's own client, not the program's store, so it shows his
        // access even before the program has synced.
        return !st::items(bob.getIds(QStringLiteral("/lists"), {listID}).body, "objects").empty();
    }
};

TEST_F(Links, ListAndToDoLinksOnARunningSessionAndEverythingElseIgnored)
{
    const QString garden = st::newId();
    ok(ann.createList(garden, QStringLiteral("Garden")));
    saveAnn();
    launch(linkSetup());
    ASSERT_TRUE(runUntil([&] {
        // Each poll moves the test clock half a second, so that timed sync work can run while the
        // test waits for the list to arrive.
        clock.advance(std::chrono::milliseconds(500));
        return synced() && delegate->model()->store().fetch<ListRecord>(garden).has_value();
    }));
    app::AppModel& model = *delegate->model();
    const std::optional<Selection> before = model.selection();
    // The prompts are counted beforehand, so the check below sees new ones only.
    const std::size_t prompts = prompter.asked().size();
    const QString task = QStringLiteral("0f5c3a1e-2b7d-4c8e-9a6f-1d2e3f4a5b6c");

    delegate->openLinks({QStringLiteral("tallyforge://list/"), QStringLiteral("tallyforge://add"),
        QStringLiteral("Tallyforge://join/Ab-_9xyzAb-_9xyz"), QStringLiteral("tallyforge://list/..%2F"),
        QStringLiteral("tallyforge://LIST/") + garden});
    // Lets queued work run first; otherwise a prompt or request still on its way would go
    // unnoticed by the checks for none.
    drainEvents();
    EXPECT_EQ(model.selection(), before);
    EXPECT_EQ(prompter.asked().size(), prompts) << "an ignored join link asks nothing";
    EXPECT_EQ(joinRequests(), 0);
    EXPECT_TRUE(taskLinks.isEmpty());

    // Several in one hand-over, each by its own rule.
    delegate->openLinks({QStringLiteral("TF://TASK/") + task, QStringLiteral("tallyforge://list/") + garden,
        QStringLiteral("tallyforge://task/") + task});
    EXPECT_EQ(model.selection(), Selection::list(garden));
    // The list link between the two to-do links does not disturb them: both arrive in order, each
    // with its own capitals and scheme.
    EXPECT_EQ(taskLinks, (QStringList{"TF://TASK/" + task, "tallyforge://task/" + task}));
}

TEST_F(Links, SignedOutOrSigningInEveryLinkIsDropped)
{
    launch(linkSetup());
    // No account was saved, so launch ends at the sign-in window. That open window is what makes
    // openLink drop all three links.
    ASSERT_NE(delegate->signInWindow(), nullptr);
    const QString list = st::newId();
    delegate->openLinks({QStringLiteral("tallyforge://join/Ab-_9xyzAb-_9xyz"), QStringLiteral("tallyforge://list/") + list,
        QStringLiteral("tf://task/") + list});
    drainEvents();
    EXPECT_TRUE(prompter.asked().empty());
    EXPECT_EQ(joinRequests(), 0);
    EXPECT_TRUE(taskLinks.isEmpty());
    EXPECT_EQ(delegate->model(), nullptr);
}

TEST_F(Links, AJoinLinkAsksFirstAndJoinsOnlyOnOK)
{
    const QString groceries = st::newId();
    ok(ann.createList(groceries, QStringLiteral("Groceries")));
    const QString folder = st::newId(), kitchen = st::newId(), pantry = st::newId();
    ok(ann.post(QStringLiteral("/shared_folders"), JSONValue::object({{"id", folder}, {"revision", 0},
        {"title", "House"}, {"membership_id", st::newId()}, {"sidebar_position", "a7"}})));
    // The positions put Kitchen ("a0") before Pantry ("a1"), which decides the list expected after
    // joining the folder.
    for (const auto& [id, title, position] : {std::tuple{kitchen, "Kitchen", "a0"}, std::tuple{pantry, "Pantry", "a1"}}) {
        ok(ann.post(QStringLiteral("/lists"), JSONValue::object({{"id", id}, {"revision", 0}, {"title", title},
            {"position", position}, {"is_inbox", false}, {"shared_folder_id", folder}})));
    }
    bobSignedIn();
    app::AppModel& model = *delegate->model();

    // Cancel: no join request reaches the server.
    const QString listToken = inviteToken("list_id", groceries);
    const QString listLink = QStringLiteral("tallyforge://join/") + listToken;
    // The answer is queued before the link is opened, because the prompter uses it as soon as the
    // question comes up.
    prompter.answer(QStringLiteral("Cancel"));
    delegate->openLinks({listLink});
    drainEvents();
    ASSERT_FALSE(prompter.asked().empty());
    EXPECT_EQ(prompter.asked().back().message, QStringLiteral("Join with Invite Link"));
    EXPECT_EQ(prompter.asked().back().text, listLink);
    EXPECT_EQ(joinRequests(), 0);
    EXPECT_FALSE(bobSees(groceries));
    const std::optional<Selection> before = model.selection();
    // Groceries must not be selected yet, or the wait after OK would pass without any join.
    EXPECT_NE(before, Selection::list(groceries));

    // OK: joined, and the list is selected.
    prompter.answer(QStringLiteral("OK"));
    delegate->openLinks({listLink});
    ASSERT_TRUE(runUntil([&] { return model.selection() == Selection::list(groceries); }));
    // One in total: the cancelled attempt with the same link added none.
    EXPECT_EQ(joinRequests(), 1);
    EXPECT_TRUE(bobSees(groceries));

    // A folder: its first stored list.
    prompter.answer(QStringLiteral("OK"));
    delegate->openLinks({QStringLiteral("tallyforge://join/") + inviteToken("shared_folder_id", folder)});
    ASSERT_TRUE(runUntil([&] { return model.selection() == Selection::list(kitchen); }));

    // A folder without a list yet joins and leaves the window where it is.
    const QString empty = st::newId();
    ok(ann.post(QStringLiteral("/shared_folders"), JSONValue::object({{"id", empty}, {"revision", 0},
        {"title", "Shed"}, {"membership_id", st::newId()}, {"sidebar_position", "a8"}})));
    prompter.answer(QStringLiteral("OK"));
    delegate->openLinks({QStringLiteral("tallyforge://join/") + inviteToken("shared_folder_id", empty)});
    // The selection is expected to stay put, so there is no change in the program to wait for. The
    // server is polled for Bob's membership instead, and draining afterwards gives a late
    // selection the chance to show itself.
    ASSERT_TRUE(runUntil([&] {
        return !st::items(bob.getIds(QStringLiteral("/shared_folders"), {empty}).body, "objects").empty();
    }));
    drainEvents();
    EXPECT_EQ(model.selection(), Selection::list(kitchen));

    // A link the server refuses: the failure alert, the window unmoved.
    prompter.answer(QStringLiteral("OK"));
    prompter.answer(QStringLiteral("OK"));
    delegate->openLinks({QStringLiteral("tallyforge://join/NoSuchTokenNoSuchToken")});
    ASSERT_TRUE(runUntil([&] { return prompter.asked().back().message == QStringLiteral("That didn't work"); }));
    EXPECT_EQ(model.selection(), Selection::list(kitchen));
}

TEST_F(Links, AWindowClosedWhileItJoinsIsLeftAlone)
{
    const QString errands = st::newId();
    ok(ann.createList(errands, QStringLiteral("Errands")));
    bobSignedIn();
    const std::optional<Selection> before = delegate->model()->selection();
    delegate->openWindow(std::nullopt);
    ASSERT_EQ(delegate->otherWindows().size(), 1u);
    // The reference is good only while the window is listed; it is not used once the wait below
    // finds otherWindows() empty.
    app::MainWindowController& other = *delegate->otherWindows()[0].controller;
    prompter.answer(QStringLiteral("OK"));
    other.joinWithLink(QStringLiteral("tallyforge://join/") + inviteToken("list_id", errands));
    // Runs the prompt and its queued OK, so the join is under way before the window closes.
    drainEvents();
    other.window()->close();
    ASSERT_TRUE(runUntil([&] { return delegate->otherWindows().empty(); }));
    // Bob's access is read from the server, as the closed window can no longer show the outcome.
    ASSERT_TRUE(runUntil([&] { return bobSees(errands); })) << "the join itself goes on";
    drainEvents();
    // Had the join's end still acted for the closed window, the shared model would now have
    // Errands selected.
    EXPECT_EQ(delegate->model()->selection(), before);
}

TEST_F(Links, TheJoinDialogOffersOnlyALinkFromThePasteboardAndShowsTheEnginesSentence)
{
    bobSignedIn();
    app::MainWindowController& window = *delegate->mainWindow();
    app::AppModel& model = *delegate->model();
    const std::optional<Selection> before = model.selection();
    struct Case {
        const char* copied;
        const char* offered;
    };
    // A copied link is offered exactly as it stands. Ordinary text and an empty pasteboard both
    // leave the field empty, with the placeholder showing the expected shape.
    const Case cases[] = {
        {"https://tallyforge.example/join/Ab-_9xyzAb-_9xyzAb", "https://tallyforge.example/join/Ab-_9xyzAb-_9xyzAb"},
        {"milk, bread and eggs", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        app::ProgramPasteboard::shared().setText(QString::fromUtf8(c.copied));
        prompter.answer(QStringLiteral("Cancel"));
        // Called without a link, the dialog fills its field from the pasteboard; openLink passes
        // the link instead.
        window.joinWithLink();
        drainEvents();
        ASSERT_FALSE(prompter.asked().empty());
        const kit::Prompt& asked = prompter.asked().back();
        EXPECT_EQ(asked.text, QString::fromUtf8(c.offered)) << c.copied;
        EXPECT_EQ(asked.placeholder, QStringLiteral("https://\u2026/join/\u2026"));
        EXPECT_EQ(asked.informative, QStringLiteral("Paste the link someone sent you."));
    }

    // No token in the text: the failure alert with the engine's sentence,
    // and the window stays where it was.
    prompter.answerText(QStringLiteral("OK"), QStringLiteral("see you at five"));
    prompter.answer(QStringLiteral("OK"));
    window.joinWithLink();
    ASSERT_TRUE(runUntil([&] { return prompter.asked().back().message == QStringLiteral("That didn't work"); }));
    // The same text is given to the engine directly and its exception kept, so the alert is
    // compared with the engine's real wording rather than a copy of the sentence in this test.
    std::exception_ptr engineError;
    try {
        blockOn(accounts::join(model.engine(), QStringLiteral("see you at five")));
    } catch (...) {
        engineError = std::current_exception();
    }
    // If the engine had accepted the text, there would be no error to put into words.
    ASSERT_TRUE(engineError);
    EXPECT_EQ(prompter.asked().back().informative, UserFacingError::words(engineError));
    EXPECT_EQ(model.selection(), before);
}

TEST_F(Links, PictureOfTheJoinDialogFilledInFromALink)
{
    bobSignedIn();
    QMainWindow* window = delegate->mainWindow()->window();
    window->resize(1000, 640);
    // The prompt the sheet asked, drawn in the dialog the desktop shows.
    prompter.answer(QStringLiteral("Cancel"));
    delegate->openLinks({QStringLiteral("tallyforge://join/Ab-_9xyzAb-_9xyzAb")});
    drainEvents();
    ASSERT_FALSE(prompter.asked().empty());
    const Gallery gallery(QStringLiteral("join"));
    for (const char* mode : {"light", "dark"}) {
        // The dialog has the window as its parent but is owned here. It is destroyed at the end of
        // each round, and Qt then takes it off the parent's list, so it is not deleted twice.
        std::unique_ptr<QDialog> dialog(kit::DialogPrompter::build(prompter.asked().back(), window));
        const bool dark = QString::fromLatin1(mode) == QStringLiteral("dark");
        dialog->setPalette(dark ? kit::ApplicationPalette::dark() : kit::ApplicationPalette::light());
        // The picture draws the view alone: the ground comes from its palette.
        dialog->setAutoFillBackground(true);
        dialog->show();
        // The dialog has to be shown and its events handled before it is saved as a picture.
        drainEvents();
        const auto* field = dialog->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), QStringLiteral("tallyforge://join/Ab-_9xyzAb-_9xyzAb"));
        EXPECT_TRUE(gallery.save(*dialog, QStringLiteral("join-prefilled-") + QString::fromLatin1(mode)));
    }
}

TEST_F(Links, ASearchResultSelectsItsToDoInItsList)
{
    const QString garden = st::newId(), roses = st::newId();
    ok(ann.createList(garden, QStringLiteral("Garden")));
    ok(ann.createTask(roses, garden, QStringLiteral("Water the roses")));
    // Without a session there is no model, so the to-do is refused although it exists on the
    // server.
    EXPECT_FALSE(launch(linkSetup()).continueUserActivity(roses)) << "signed out";
    // The signed-out delegate is closed before the account is saved, so the next launch starts
    // afresh and finds it.
    closeDelegate();
    saveAnn();
    launch(linkSetup());
    ASSERT_TRUE(runUntil([&] {
        clock.advance(std::chrono::milliseconds(500));
        return synced() && delegate->model()->store().fetch<TaskRecord>(roses).has_value();
    }));
    app::AppModel& model = *delegate->model();
    const std::optional<Selection> before = model.selection();
    // A fresh id that names no to-do, a path in place of an id, and an empty id. Each must return
    // false without moving the selection.
    for (const QString& missing : {st::newId(), QStringLiteral("../tasks"), QString()}) {
        EXPECT_FALSE(delegate->continueUserActivity(missing)) << missing.toStdString();
        EXPECT_EQ(model.selection(), before);
    }
    EXPECT_TRUE(delegate->continueUserActivity(roses));
    EXPECT_EQ(model.selection(), Selection::list(garden));
    // Both parts matter: the list comes from the stored record, and the to-do alone is selected in
    // it.
    EXPECT_EQ(model.selectedTaskIDs(), QStringList{roses});
}

// Gives whatever token a test hands it, when asked.
class InjectedRegistrar : public PushRegistrar {
public:
    // Keeps the delegate's handlers in public members, so a test can deliver a token or a failure
    // at a moment it chooses.
    void setHandlers(TokenHandler onToken, FailureHandler onFailure) override
    {
        token = std::move(onToken);
        failure = std::move(onFailure);
    }
    // Counts the request and calls no handler, so no token turns up by itself.
    void registerForRemoteNotifications() override { ++asked; }
    TokenHandler token;
    FailureHandler failure;
    int asked = 0;
};

// Ann against a stand-in with push on.
class Push : public AppDelegateFixture {
protected:
    // A server of its own, apart from the fixture's usual one, because push is set through the
    // options it starts with.
    st::Harness pushHarness{[](server::ServerOptions& o) {
        o.dev = true;
        o.push = true;
    }};
    st::SyncTestClient kim{pushHarness, QStringLiteral("kim@example.org")};
    InjectedRegistrar registrar;
    int changes = 0;

    void kimSignedIn()
    {
        const app::Account account{pushHarness.base(), QStringLiteral("kim@example.org"), QString::fromUtf8(kim.token),
            kim.userId};
        blockOn(account.save(secrets));
        app::AppDelegate::Setup s = setup();
        // Both the environment and the sign-in preset name the push server, so the saved account
        // and the program's settings agree on it.
        s.environment.insert(QStringLiteral("TF_SERVER_URL"), pushHarness.base());
        s.signIn.serverPreset = pushHarness.base();
        s.pushRegistrar = &registrar;
        s.bundleID = QStringLiteral("tallyforge");
        launch(std::move(s));
        // Connected after launch returns, so the count covers signals from here on.
        QObject::connect(delegate.get(), &app::AppDelegate::pushDidChange, [this] { ++changes; });
        // Waits for the push flag as well as the sync, since the tests need the transport to know
        // that push is on.
        ASSERT_TRUE(runUntil([&] { return synced() && delegate->model()->transport().pushOn() == true; }));
    }

    // Each device the server keeps: token, platform, environment, bundle.
    QStringList serverTokens()
    {
        // Reads the server's own database file, so the result shows what was stored and not what
        // the program believes it sent.
        sql::Database db(QDir(pushHarness.dataDir()).filePath(QStringLiteral("server.sqlite")));
        return db.read([](sql::Handle& h) {
            QStringList tokens;
            for (const sql::Row& row :
                h.query(QStringLiteral("SELECT token, platform, environment, bundle_id FROM push_devices"))) {
                // Each row becomes one line in a fixed order, as in "00ff10ab linux production
                // tallyforge".
                tokens << QStringList{row.text(QStringLiteral("token")), row.text(QStringLiteral("platform")),
                    row.text(QStringLiteral("environment")), row.text(QStringLiteral("bundle_id"))}
                              .join(QLatin1Char(' '));
            }
            return tokens;
        });
    }
};

TEST_F(Push, ATokenIsSentOnlyWhilePushIsWantedAndEachStepIsTold)
{
    kimSignedIn();
    ASSERT_TRUE(runUntil([&] { return changes == 1; })) << "the server's push flag is a step";
    EXPECT_EQ(registrar.asked, 1);

    // With push unwanted, the token must neither reach the server nor count as a step, so the
    // number of changes stays at 1.
    PushSetting::setWanted(defaults, false);
    registrar.token(QByteArray::fromHex("00ff10ab"));
    drainEvents();
    EXPECT_TRUE(serverTokens().isEmpty());
    EXPECT_EQ(changes, 1);

    PushSetting::setWanted(defaults, true);
    // The same bytes are handed over again after the setting is back on. This time they are sent,
    // and the change count goes from 1 to 2.
    registrar.token(QByteArray::fromHex("00ff10ab"));
    ASSERT_TRUE(runUntil([&] { return changes == 2; }));
    // No provisioning profile ships with the program: production.
    EXPECT_EQ(serverTokens(), QStringList{"00ff10ab linux production tallyforge"});
}

TEST_F(Push, AFailureWritesItsLineAndATokenWithoutASessionSendsNothing)
{
    kimSignedIn();
    // Qt takes a plain function pointer as its handler, so the lambda can't capture and the lines
    // need static storage. They are cleared because static data outlives a single run of the test.
    static QStringList lines;
    lines.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        lines << m;
    });
    registrar.failure(QStringLiteral("no push service on this desktop"));
    // The previous handler goes back before the check, so a failed expectation or later output is
    // not caught in the list.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(lines.contains(QStringLiteral("push: no device token: no push service on this desktop")));

    delegate->performSignOut();
    // The sign-in window marks the end of sign-out. A token delivered earlier could still meet the
    // old session.
    ASSERT_TRUE(runUntil([&] {
        clock.advance(std::chrono::seconds(1));
        return delegate->signInWindow() != nullptr;
    }));
    // The registrar still holds its handler after sign-out, so a late token can be delivered. It
    // must be dropped without leaving a row on the server.
    registrar.token(QByteArray::fromHex("abcd"));
    drainEvents();
    EXPECT_TRUE(serverTokens().isEmpty());
}

} // namespace
} // namespace tf::testing
