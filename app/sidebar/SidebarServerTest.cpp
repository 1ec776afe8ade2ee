// Ann's sidebar against the stand-in server on 127.0.0.1 in development
// mode, over the real socket: renames and new lists reach the server, and
// Bob's invitations and sharing arrive in her rows live.

#include "app/shell/AppModel.h"
#include "app/shell/TaskPasteboard.h"
#include "app/sidebar/SidebarMove.h"
#include "app/sidebar/SidebarRenameField.h"
#include "core/net/NetworkWatcher.h"
#include "core/net/SyncCoordinator.h"
#include "core/store/Store.h"
#include "core/sync/MembershipEdits.h"
#include "core/sync/SyncEngine.h"
#include "kit/actions/ScriptedPrompter.h"
#include "kit/actions/UndoManager.h"
#include "platform/async/Blocking.h"
#include "testing/app/AppModelFixture.h"
#include "testing/app/SidebarFixture.h"
#include "testing/sync/ServerRoundFixture.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QMimeData>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace tf::testing {
namespace {

using namespace std::chrono_literals;

// Ann is on the server twice here: as the app model with its sidebar, and as the bare client
// `ann`, which uses the same account. Tests change or read the server through the client, so a
// check on the server's state doesn't lean on what the model's own store believes.
class SidebarServer : public AnnAndBobFixture {
protected:
    // The model holds a pointer to this clock, and in this file time moves on it just inside
    // until(). A wait made with plain runUntil(), as in SetUp(), leaves it standing still.
    FakeClock clock;
    QTemporaryDir folder;
    // Its path comes from `folder`, so it must stay declared after it. Both come before `model`,
    // which uses them, and so are destroyed after it.
    QSettings defaults{folder.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat};
    std::unique_ptr<app::AppModel> model;
    std::unique_ptr<app::SidebarViewController> sidebar;
    kit::ScriptedPrompter prompter;
    // Targets handed to the sharing opener, in order. Empty means that sharing was never opened.
    std::vector<app::ShareTarget> shared;

    // The order matters: the first sync round has to settle before the sidebar is built on the
    // model. If the wait for idle fails, gtest skips the test body but still runs TearDown(),
    // which copes with a sidebar that was never made.
    void SetUp() override
    {
        app::AppModel::Sources s;
        s.prompter = &prompter;
        s.clock = &clock;
        s.network = [] { return std::unique_ptr<NetworkWatcher>(); };
        // A fixed zone keeps the model's idea of today from depending on the machine that runs the
        // tests.
        s.timeZoneID = [] { return QStringLiteral("UTC"); };
        // gtest builds a new fixture for each test, so each one gets a new temporary folder and
        // starts with no store and no settings from the test before.
        s.storePath = folder.filePath(QStringLiteral("ann.sqlite"));
        s.settings = &defaults;
        // The token and user id are those of the client `ann`, so the server sees one user whether
        // the model or the client is speaking.
        model = std::make_unique<app::AppModel>(
            app::Account{harness.base(), annMail, QString::fromUtf8(ann.token), ann.userId}, s);
        blockOn(model->startSync());
        ASSERT_TRUE(runUntil([&] { return model->syncStatus().kind() == SyncStatus::Kind::idle; }));
        sidebar = std::make_unique<app::SidebarViewController>(*model);
        sidebar->resize(248, 720);
        sidebar->show();
        // Qt gives keyboard focus to widgets of the active window, and the rename fields are typed
        // into by key events.
        QApplication::setActiveWindow(sidebar.get());
        sidebar->setSharingOpener([this](const app::ShareTarget& target) { shared.push_back(target); });
    }
    // The sidebar was built on a reference to the model, so it goes first. A test may have closed
    // it already; resetting an empty pointer does nothing.
    void TearDown() override
    {
        sidebar.reset();
        blockOn(model->shutdown());
    }

    // Blocks until one round has finished, then delivers the events it queued. Changes that arrive
    // live or after a delay on the clock may still be outstanding, so tests follow this with
    // until() when they look at rows.
    void syncNow()
    {
        blockOn(model->coordinator().syncNow());
        drainEvents();
    }
    // Lets live changes, their debounced rounds and the row animations run.
    // The clock never runs ahead of real time: on a loaded machine it would
    // time the socket's requests out before the server answers.
    bool until(const std::function<bool()>& done)
    {
        // Keeps `advanced`, the time given to the fake clock, at or below the real time passed
        // since the wait began.
        QElapsedTimer real;
        real.start();
        qint64 advanced = 0;
        return runUntil([&] {
            // At most 100 ms is added per poll, and a larger gap is made up over the next polls.
            // If the first poll comes at 250 ms, the clock moves by 100; a poll at 255 ms adds 100
            // more, and one at 260 ms adds the last 60.
            const qint64 step = std::min<qint64>(100, real.elapsed() - advanced);
            clock.advance(std::chrono::milliseconds(step));
            advanced += step;
            return done();
        });
    }
    // Asks the server through Ann's client, past the model. An empty string comes back when the
    // server returns no such list to her.
    QString serverTitle(const QString& listID)
    {
        const JSONValue::Array found = st::items(ann.getIds(QStringLiteral("/lists"), {listID}).body, "objects");
        return found.empty() ? QString() : st::textAt(found.front(), "title");
    }
    // The list's whole object, or a null value when the server returns none to Ann. Tests use that
    // null to tell that a list is gone.
    JSONValue serverList(const QString& listID)
    {
        const JSONValue::Array found = st::items(ann.getIds(QStringLiteral("/lists"), {listID}).body, "objects");
        return found.empty() ? JSONValue() : found.front();
    }
    // Keys are a kind and an id, such as "list:" or "folder:" before a record's id, or a fixed
    // name such as "smart:today". This asks the sidebar for its node, not the outline for a row.
    bool hasRow(const QString& key) { return sidebar->node(key) != nullptr; }
    // False both when the folder itself is missing and when the key isn't found under it, so it
    // can be polled before either has arrived.
    bool inFolder(const QString& key, const QString& folderKey)
    {
        const app::SidebarNode* folder = sidebar->node(folderKey);
        return folder && findNode(folder->children, key);
    }
    // Chooses the item titled `title` of the row's menu, as a person would.
    void choose(const QString& key, const QString& title)
    {
        // The menu is filled and its action triggered without being shown, so nothing blocks on a
        // popup. Some actions ask their question before trigger() returns, so the prompter's
        // answer has to be queued before this is called. A failed ASSERT here leaves just this
        // helper, not the test that called it.
        QMenu menu;
        const app::SidebarNode* node = sidebar->node(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        sidebar->fillMenu(menu, *node);
        QAction* item = findMenuItem(menu, title);
        ASSERT_NE(item, nullptr) << title.toStdString();
        item->trigger();
    }
    // Counts all questions and alerts since the test began, so a test that has asked before
    // compares against an earlier count.
    std::size_t asked() const { return prompter.asked().size(); }
    // The row must exist already, since its cell is used without a check; callers wait for it
    // first. Selecting everything makes the typed text replace the old title, and Return commits
    // it.
    void rename(const QString& key, const QString& typed)
    {
        sidebar->beginRename(key, 0);
        app::SidebarRenameField* field = sidebar->cellFor(key)->textField();
        field->selectAll();
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, Qt::Key_Return);
    }
};

TEST_F(SidebarServer, RenamesAndNewListsReachTheServer)
{
    const QString list = st::newId();
    ok(ann.createList(list, QStringLiteral("Groceries")));
    // The list was made by the client, so the model hears of it from the server. The wait is on
    // the outline's row because the rename types into that row's cell.
    ASSERT_TRUE(until([&] { return sidebar->outline().rowOf(QStringLiteral("list:") + list) >= 0; }));

    // The spaces around the name are there to be trimmed: the server must end up with "Errands"
    // alone.
    rename(QStringLiteral("list:") + list, QStringLiteral("  Errands  "));
    syncNow();
    EXPECT_EQ(serverTitle(list), QStringLiteral("Errands"));

    sidebar->newList();
    drainEvents();
    ASSERT_TRUE(model->selection().has_value());
    // The new list's id is chosen inside the app, so the test learns it from the selection, which
    // newList() moves to the new list.
    const QString made = *model->selection()->listID();
    // No beginRename() and no select-all here: the new row must already be open for editing, and
    // typing must replace whatever title it started with, or the server would not get exactly
    // "Trip".
    QTest::keyClicks(sidebar->cellFor(QStringLiteral("list:") + made)->textField(), QStringLiteral("Trip"));
    QTest::keyClick(sidebar->cellFor(QStringLiteral("list:") + made)->textField(), Qt::Key_Return);
    syncNow();
    EXPECT_EQ(serverTitle(made), QStringLiteral("Trip"));
}

// Nothing in this test calls syncNow(), so the rows can appear just through what the server pushes
// and the rounds that sets off.
TEST_F(SidebarServer, InvitationsAndTheSharedMarkArriveLive)
{
    const QString invited = st::newId(), shared = st::newId(), house = st::newId();
    ok(bob.createList(invited, QStringLiteral("Trip")));
    // Ann is invited by her address and doesn't answer, so this list and the folder below stay
    // invitations. "Paint" is shared with her through shareList() and must look different.
    ok(bob.post(QStringLiteral("/list_memberships"),
        JSONValue::object({{"id", st::newId()}, {"list_id", invited}, {"email", annMail}, {"role", "editor"}})));
    ok(bob.post(QStringLiteral("/shared_folders"), JSONValue::object({{"id", house}, {"revision", 0}, {"title", "House"},
        {"membership_id", st::newId()}, {"sidebar_position", "a7"}})));
    ok(bob.post(QStringLiteral("/folder_memberships"),
        JSONValue::object({{"id", st::newId()}, {"shared_folder_id", house}, {"email", annMail}, {"role", "editor"}})));
    ok(bob.createList(shared, QStringLiteral("Paint")));
    shareList(bob, shared, ann, annMail);

    // Hides the fixture's hasRow() on purpose of a different lookup: by title, among the outline's
    // rows, with the state of the cell. `dot` is the filled circle in place of a count, `mark` the
    // sign of a shared list. A row with the right title but the wrong signs gives false, so the
    // wait goes on until both fit.
    const auto hasRow = [&](const QString& title, bool dot, bool mark) {
        for (const QString& key : sidebar->outline().rows()) {
            app::SidebarCell* cell = sidebar->cellFor(key);
            if (cell && cell->node() && cell->node()->title == title) {
                // isHidden() tells whether the mark itself was hidden. isVisible() would also
                // depend on the widgets around it.
                return (cell->count()->text() == QString(QChar(0x25CF))) == dot && !cell->sharedMark()->isHidden() == mark;
            }
        }
        return false;
    };
    // All three rows have to be right in the same poll: the two invitations with a dot and no
    // mark, the shared list the other way round.
    ASSERT_TRUE(until([&] {
        return hasRow(QStringLiteral("Trip"), true, false) && hasRow(QStringLiteral("House"), true, false)
            && hasRow(QStringLiteral("Paint"), false, true);
    })) << sidebar->outline().rows().join(QLatin1Char(' ')).toStdString();
}

TEST_F(SidebarServer, MovingIntoASharedFolderAsksWhoGainsAccessFirst)
{
    const QString house = st::newId(), kitchen = st::newId(), paint = st::newId();
    shareFolder(ann, house, kitchen, bob, bobMail);
    ok(ann.createList(paint, QStringLiteral("Paint")));
    syncNow();
    ASSERT_TRUE(until([&] { return hasRow(QStringLiteral("list:") + paint) && hasRow(QStringLiteral("folder:") + house); }));

    prompter.answer(QStringLiteral("Cancel"));
    choose(QStringLiteral("list:") + paint, QStringLiteral("House"));
    // The question is put some time after the menu item was triggered, so the test waits for the
    // count instead of reading the last question at once.
    ASSERT_TRUE(until([&] { return asked() == 1; }));
    const kit::Prompt question = prompter.asked().back();
    EXPECT_EQ(question.message, QStringLiteral("Move the list?"));
    EXPECT_TRUE(question.informative.startsWith(QStringLiteral("Gains access: "))) << question.informative.toStdString();
    // The list was Ann's alone, so moving it in can add people but take it from nobody.
    EXPECT_FALSE(question.informative.contains(QStringLiteral("Loses access")));
    EXPECT_EQ(question.buttons, QStringList({"Move", "Cancel"}));
    // Gives a move wrongly started after Cancel the chance to run before the server is checked.
    drainEvents();
    EXPECT_TRUE(st::at(serverList(paint), "shared_folder_id").isNull());

    prompter.answer(QStringLiteral("Move"));
    choose(QStringLiteral("list:") + paint, QStringLiteral("House"));
    // The server is checked first, then the sidebar, because each can catch up at its own time.
    ASSERT_TRUE(until([&] { return st::textAt(serverList(paint), "shared_folder_id") == house; }));
    ASSERT_TRUE(until([&] { return inFolder(QStringLiteral("list:") + paint, QStringLiteral("folder:") + house); }));

    // Out again: Bob loses it.
    prompter.answer(QStringLiteral("Move"));
    choose(QStringLiteral("list:") + paint, QStringLiteral("Out of the Shared Folder"));
    ASSERT_TRUE(until([&] { return st::at(serverList(paint), "shared_folder_id").isNull(); }));
    EXPECT_TRUE(prompter.asked().back().informative.startsWith(QStringLiteral("Loses access: ")));
}

TEST_F(SidebarServer, SharingAPrivateFolderLeavesOtherPeoplesListsOutAndSaysSo)
{
    const QString mine = st::newId(), trip = st::newId();
    ok(ann.createList(mine, QStringLiteral("Mine")));
    ok(bob.createList(trip, QStringLiteral("Trip")));
    shareList(bob, trip, ann, annMail);
    syncNow();
    ASSERT_TRUE(until([&] { return hasRow(QStringLiteral("list:") + mine) && hasRow(QStringLiteral("list:") + trip); }));
    // The ampersand and the tags would change or vanish if the title were read as a menu shortcut
    // or as rich text. The question and the shared folder must both carry it letter for letter.
    const QString stuff = model->engine().memberships().createPrivateFolder(QStringLiteral("Stuff & <b>Things</b>")).id;
    model->engine().memberships().placeList(mine, stuff);
    model->engine().memberships().placeList(trip, stuff);
    // Both lists sit in the folder on the server too before it is shared.
    ASSERT_TRUE(until([&] {
        // Each poll runs a round of its own, so placements not yet sent go out while the test
        // waits.
        syncNow();
        // Filing is kept on Ann's membership of a list, not on the list. Each match adds 1, so 2
        // means that both "Mine" and "Trip" are in the folder on the server.
        int filed = 0;
        for (const JSONValue& m : st::items(ann.get(QStringLiteral("/list_memberships")).body, "objects")) {
            filed += st::textAt(m, "private_folder_id") == stuff;
        }
        return filed == 2 && inFolder(QStringLiteral("list:") + trip, QStringLiteral("folder:") + stuff);
    }));

    prompter.answer(QStringLiteral("Cancel"));
    choose(QStringLiteral("folder:") + stuff, QStringLiteral("Share Folder…"));
    // Read straight after choose(): this question is asked before the menu action returns, unlike
    // the one for moving a list.
    EXPECT_EQ(prompter.asked().back().message, QStringLiteral("Share “Stuff & <b>Things</b>”?"));
    EXPECT_EQ(prompter.asked().back().informative,
        QStringLiteral("It becomes a shared folder: people you invite can open every list in it. This can't be undone."));
    drainEvents();
    EXPECT_TRUE(hasRow(QStringLiteral("folder:") + stuff));
    // Declining must leave the private folder in place and must not open sharing.
    EXPECT_TRUE(shared.empty());

    // Two answers are queued because two prompts will come: the question itself, then the alert
    // about the list that stayed out.
    prompter.answer(QStringLiteral("Share"));
    prompter.answer(QStringLiteral("OK"));
    choose(QStringLiteral("folder:") + stuff, QStringLiteral("Share Folder…"));
    // The opener is called at the end of the work, after the alert, so once it has a target the
    // last prompt is the alert and the server can be checked.
    ASSERT_TRUE(until([&] { return !shared.empty(); }));
    const kit::Prompt alert = prompter.asked().back();
    EXPECT_EQ(alert.message, QStringLiteral("Some lists stayed out"));
    EXPECT_EQ(alert.informative,
        QStringLiteral("1 list(s) belong to someone else and weren't moved into the shared folder."));
    ASSERT_NE(shared.front().folderRecord(), nullptr);
    // The id is taken from the target handed to the opener; the test doesn't assume that the
    // shared folder keeps the private folder's id.
    const QString folder = shared.front().folderRecord()->id;
    EXPECT_EQ(shared.front().folderRecord()->title, QStringLiteral("Stuff & <b>Things</b>"));
    EXPECT_EQ(st::textAt(serverList(mine), "shared_folder_id"), folder);
    // "Trip" is Bob's, so it is the 1 list the alert counts.
    EXPECT_TRUE(st::at(serverList(trip), "shared_folder_id").isNull());
}

TEST_F(SidebarServer, DuplicatesLeavesAndRefusalsReachTheServer)
{
    const QString groceries = st::newId(), trip = st::newId();
    ok(ann.createList(groceries, QStringLiteral("Groceries")));
    ok(bob.createList(trip, QStringLiteral("Trip")));
    shareList(bob, trip, ann, annMail);
    syncNow();
    ASSERT_TRUE(until([&] { return hasRow(QStringLiteral("list:") + groceries) && hasRow(QStringLiteral("list:") + trip); }));

    choose(QStringLiteral("list:") + groceries, QStringLiteral("Duplicate"));
    // The copy is selected once the server has made it.
    ASSERT_TRUE(until([&] {
        return model->selection() && model->selection()->listID() != groceries
            && st::textAt(serverList(*model->selection()->listID()), "title") == QStringLiteral("Groceries (copy)");
    }));
    EXPECT_TRUE(prompter.asked().empty());

    prompter.answer(QStringLiteral("Leave"));
    choose(QStringLiteral("list:") + trip, QStringLiteral("Leave List…"));
    EXPECT_EQ(prompter.asked().back().message, QStringLiteral("Leave “Trip”?"));
    // Sends the departure, so that the server's memberships can be read below and not just the
    // missing row.
    syncNow();
    ASSERT_TRUE(until([&] { return !hasRow(QStringLiteral("list:") + trip); }));
    for (const JSONValue& m : st::items(ann.get(QStringLiteral("/list_memberships")).body, "objects")) {
        EXPECT_NE(st::textAt(m, "list_id"), trip);
    }

    // Offline the copy fails and says so; nothing is selected.
    const std::optional<app::Selection> place = model->selection();
    model->engine().setOffline(true);
    prompter.answer(QStringLiteral("OK"));
    choose(QStringLiteral("list:") + groceries, QStringLiteral("Duplicate"));
    // The queued answer is used up when the alert is shown, so no pending answers means that the
    // failure was reported.
    ASSERT_TRUE(until([&] { return prompter.pending() == 0; }));
    EXPECT_EQ(prompter.asked().back().message, QStringLiteral("That didn't work"));
    // `place` is the first copy, which was selected while online; the failed one must not move the
    // selection.
    EXPECT_EQ(model->selection(), place);
}

TEST_F(SidebarServer, DeletesAndLeavesOfFoldersAndListsReachTheServer)
{
    const QString mine = st::newId(), house = st::newId(), kitchen = st::newId(), club = st::newId(), rota = st::newId();
    ok(ann.createList(mine, QStringLiteral("Mine")));
    shareFolder(ann, house, kitchen, bob, bobMail);
    shareFolder(bob, club, rota, ann, annMail);
    syncNow();
    // This private folder is made in Ann's model, while the other items came from the server, so
    // the wait below covers both ways for a row to appear.
    const QString stuff = model->engine().memberships().createPrivateFolder(QStringLiteral("Stuff")).id;
    ASSERT_TRUE(until([&] {
        return hasRow(QStringLiteral("list:") + mine) && hasRow(QStringLiteral("folder:") + house)
            && hasRow(QStringLiteral("folder:") + club) && hasRow(QStringLiteral("folder:") + stuff);
    }));
    // The folders that `who` belongs to on the server. The reply is filtered by user id so that
    // other members' entries don't count.
    const auto folderIDs = [&](st::SyncTestClient& who) {
        QStringList ids;
        for (const JSONValue& m : st::items(who.get(QStringLiteral("/folder_memberships")).body, "objects")) {
            if (st::textAt(m, "user_id") == who.userId) {
                ids << st::textAt(m, "shared_folder_id");
            }
        }
        return ids;
    };

    // The two shared folders differ in who made them: Ann made `house` and is offered Delete, Bob
    // made `club` and she is offered Leave.
    const struct {
        QString key;
        const char* item;
        const char* button;
    } cases[] = {
        {QStringLiteral("list:") + mine, "Delete List…", "Delete"},
        {QStringLiteral("folder:") + stuff, "Delete Folder…", "Delete"},
        {QStringLiteral("folder:") + house, "Delete Folder…", "Delete"},
        {QStringLiteral("folder:") + club, "Leave Folder…", "Leave"},
    };
    for (const auto& c : cases) {
        prompter.answer(QString::fromLatin1(c.button));
        // The item titles end in an ellipsis outside Latin-1 and need UTF-8; the button names are
        // plain ASCII.
        choose(c.key, QString::fromUtf8(c.item));
        // Each row must be gone before the next case starts, so the prompts and changes of two
        // cases don't mix.
        ASSERT_TRUE(until([&] { return !hasRow(c.key); })) << c.key.toStdString();
    }
    syncNow();
    EXPECT_TRUE(until([&] {
        // Four effects are awaited together: Ann's list is gone, the deleted folder's list is gone
        // with it, Ann has left `club`, and Bob is no longer in `house`.
        return serverList(mine).isNull() && serverList(kitchen).isNull() && !folderIDs(ann).contains(club)
            && !folderIDs(bob).contains(house);
    }));
    // Deleting the shared folder took its list from Bob too; Bob's own
    // folder lives on without Ann.
    EXPECT_TRUE(st::items(bob.getIds(QStringLiteral("/lists"), {kitchen}).body, "objects").empty());
    EXPECT_TRUE(folderIDs(bob).contains(club));
}

TEST_F(SidebarServer, APaneClosedWhileItsTaskWaitsAsksAndSelectsNothing)
{
    const QString house = st::newId(), kitchen = st::newId(), paint = st::newId();
    shareFolder(ann, house, kitchen, bob, bobMail);
    ok(ann.createList(paint, QStringLiteral("Paint")));
    syncNow();
    ASSERT_TRUE(until([&] { return hasRow(QStringLiteral("list:") + paint) && hasRow(QStringLiteral("folder:") + house); }));
    const std::optional<app::Selection> place = model->selection();
    // Counts copies on the server by title, through Ann's memberships. It doesn't touch the
    // sidebar, which is closed by the time this is polled; hasRow() and choose() can't be used
    // from then on.
    const auto copies = [&] {
        int n = 0;
        for (const JSONValue& m : st::items(ann.get(QStringLiteral("/list_memberships")).body, "objects")) {
            n += st::textAt(serverList(st::textAt(m, "list_id")), "title") == QStringLiteral("Paint (copy)");
        }
        return n;
    };

    // No events are run between the two choices and the reset, so both tasks are still under way
    // when the pane goes. No answers are queued, as no question may come.
    choose(QStringLiteral("list:") + paint, QStringLiteral("House"));
    choose(QStringLiteral("list:") + paint, QStringLiteral("Duplicate"));
    sidebar.reset();
    // The duplicate belongs to the model and still finishes on the server. Its arrival also shows
    // that enough time has passed for the move to have asked, had it been going to.
    ASSERT_TRUE(until([&] { return copies() == 1; }));
    drainEvents();
    EXPECT_TRUE(prompter.asked().empty());
    EXPECT_TRUE(st::at(serverList(paint), "shared_folder_id").isNull());
    EXPECT_EQ(model->selection(), place);
}

// A list dragged into a shared folder Bob is in, and out again: each time
// the question names who gains or loses it by the names the server knows,
// and a declined question leaves the list where it was, for Bob too.
TEST_F(SidebarServer, ADraggedListAsksByNameWhoGainsOrLosesItAndADeclineChangesNothing)
{
    for (auto [client, name] : {std::pair{&ann, "Ann Ward"}, std::pair{&bob, "Bob Marsh"}}) {
        const JSONValue user = st::at(client->get(QStringLiteral("/user")).body, "object");
        // The user object is read first and sent back with just the name replaced, so its other
        // fields keep their values.
        ok(client->put(QStringLiteral("/users/") + client->userId, st::with(user, {{"name", QString::fromLatin1(name)}})));
    }
    const QString house = st::newId(), kitchen = st::newId(), paint = st::newId();
    shareFolder(ann, house, kitchen, bob, bobMail);
    ok(ann.createList(paint, QStringLiteral("Paint")));
    syncNow();
    const QString paintKey = QStringLiteral("list:") + paint;
    const QString houseKey = QStringLiteral("folder:") + house;
    ASSERT_TRUE(until([&] { return hasRow(paintKey) && hasRow(houseKey); }));
    const auto bobSees = [&] { return !st::items(bob.getIds(QStringLiteral("/lists"), {paint}).body, "objects").empty(); };
    const auto serverFolder = [&] { return st::textAt(serverList(paint), "shared_folder_id"); };

    // The drag is played by calling the outline's source directly, with no mouse events.
    kit::OutlineSource& source = *sidebar->outline().outlineSource();
    // The same data serves all four drops, since it stands for the list and not for where the list
    // was when picked up.
    std::unique_ptr<QMimeData> data(source.dragData(sidebar->outline(), {paintKey}));
    ASSERT_NE(data, nullptr);
    struct Case {
        const char* what;
        // A function, not a value, because the position at the end of the root depends on how many
        // nodes there are when the case runs.
        std::function<kit::OutlineDrop()> drop;
        const char* answer;
        QString informative;
        // Where the list is afterwards, on the server and in the sidebar.
        QString folder;
        bool bobSeesIt;
    };
    const auto intoHouse = [&] { return kit::OutlineDrop{kit::OutlineDrop::Kind::onItem, houseKey, {}, 0}; };
    const auto rootEnd = [&] {
        // An index equal to the number of nodes is the slot after the last one: with 5 nodes, 0 to
        // 4 lie before a node and 5 is the end.
        return kit::OutlineDrop{kit::OutlineDrop::Kind::between, {}, {}, static_cast<int>(sidebar->nodes().size())};
    };
    // The order is part of the test: each case starts where the one before left the list. It is
    // declined outside, moved in, declined inside, then moved out.
    const Case cases[] = {
        {"into the folder, declined", intoHouse, "Cancel", "Gains access: Bob Marsh", QString(), false},
        {"into the folder", intoHouse, "Move", "Gains access: Bob Marsh", house, true},
        {"out to the root, declined", rootEnd, "Cancel", "Loses access: Bob Marsh", house, true},
        {"out to the root", rootEnd, "Move", "Loses access: Bob Marsh", QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = asked();
        kit::OutlineDrop drop = c.drop();
        ASSERT_EQ(source.validateDrop(sidebar->outline(), data.get(), true, drop), Qt::MoveAction);
        prompter.answer(QString::fromLatin1(c.answer));
        EXPECT_TRUE(source.acceptDrop(sidebar->outline(), data.get(), drop));
        // acceptDrop() returns before the question has been asked, so its true result says just
        // that the drop was taken.
        ASSERT_TRUE(until([&] { return asked() == before + 1; }));
        const kit::Prompt question = prompter.asked().back();
        EXPECT_EQ(question.message, QStringLiteral("Move the list?"));
        EXPECT_EQ(question.informative, c.informative);
        EXPECT_EQ(question.buttons, QStringList({"Move", "Cancel"}));
        // In the declined cases the expected state holds from the start. A full round first gives
        // a move that should not have happened time to reach the server.
        syncNow();
        ASSERT_TRUE(until([&] { return serverFolder() == c.folder && bobSees() == c.bobSeesIt; }))
            << serverFolder().toStdString();
        ASSERT_TRUE(until([&] { return inFolder(paintKey, houseKey) == !c.folder.isEmpty(); }));
        EXPECT_EQ(hasRow(paintKey), true);
    }
    // One question per case makes 4. An alert about a failure would have been a fifth.
    EXPECT_EQ(asked(), 4u) << "no failure was shown";
}

// To-dos dragged onto a list and onto the four smart lists that take them:
// each change reaches the server, and its undo takes it back there.
TEST_F(SidebarServer, ToDosDroppedOnTheSidebarAndTheirUndoReachTheServer)
{
    kit::UndoManager undo;
    sidebar->setUndoManager(&undo);
    const QString errands = st::newId(), home = st::newId(), bank = st::newId(), letter = st::newId();
    ok(ann.createList(errands, QStringLiteral("Errands")));
    ok(ann.createList(home, QStringLiteral("Home")));
    ok(ann.createTask(bank, errands, QStringLiteral("Bank")));
    ok(ann.createTask(letter, errands, QStringLiteral("Letter")));
    // A to-do that every smart list shows, so that each has its row.
    const QString today = Store::localDate(clock.now(), 0);
    const QString tomorrow = Store::dayAfter(today);
    ok(ann.post(QStringLiteral("/tasks"), st::with(st::SyncTestClient::taskBody(st::newId(), errands, QStringLiteral("Seed")),
        {{"starred", true}, {"due_date", tomorrow}, {"assignee_id", ann.userId}})));
    syncNow();
    ASSERT_TRUE(until([&] {
        return hasRow(QStringLiteral("list:") + home) && hasRow(QStringLiteral("smart:tomorrow"))
            && hasRow(QStringLiteral("smart:starred")) && hasRow(QStringLiteral("smart:assigned"));
    })) << sidebar->outline().rows().join(" ").toStdString();
    // Bank, Letter and Seed must be in Ann's own store before the drag, since the drops act on
    // to-dos the model knows.
    ASSERT_TRUE(until([&] { return model->store().tasks(errands).size() == 3; }));

    // Describes the two to-dos as the server has them, always Bank before Letter whatever order
    // the reply has. A starred Bank moved to Home would read "Bank in Home star"; one with nothing
    // set is just "Bank".
    const auto onServer = [&] {
        QStringList out;
        const JSONValue::Array objects = st::items(ann.getIds(QStringLiteral("/tasks"), {bank, letter}).body, "objects");
        for (const QString& id : {bank, letter}) {
            for (const JSONValue& o : objects) {
                if (st::textAt(o, "id") != id) {
                    continue;
                }
                QString line = st::textAt(o, "title");
                if (st::textAt(o, "list_id") == home) {
                    line += QStringLiteral(" in Home");
                }
                if (st::at(o, "starred").boolValue().value_or(false)) {
                    line += QStringLiteral(" star");
                }
                // A date that is null or absent yields no string, so the line gets no due part.
                if (const std::optional<QString> due = st::at(o, "due_date").stringValue()) {
                    line += QStringLiteral(" due ") + *due;
                }
                if (st::textAt(o, "assignee_id") == ann.userId) {
                    line += QStringLiteral(" mine");
                }
                out.append(line);
            }
        }
        return out;
    };
    struct Case {
        QString target;
        QStringList after;
        const char* undoName;
    };
    // Each line must match in full, so a drop that also changed the list, star, date or assignee
    // by mistake would fail its case.
    const Case cases[] = {
        {QStringLiteral("list:") + home, {"Bank in Home", "Letter in Home"}, "Move"},
        {QStringLiteral("smart:starred"), {"Bank star", "Letter star"}, "Star"},
        {QStringLiteral("smart:today"), {"Bank due " + today, "Letter due " + today}, "Set Due Date"},
        {QStringLiteral("smart:tomorrow"), {"Bank due " + tomorrow, "Letter due " + tomorrow}, "Set Due Date"},
        {QStringLiteral("smart:assigned"), {"Bank mine", "Letter mine"}, "Assign"},
    };
    std::vector<app::TaskPasteboard::DraggedTask> dragged{{bank, QStringLiteral("Bank")}, {letter, QStringLiteral("Letter")}};
    std::unique_ptr<QMimeData> data(app::TaskPasteboard::tasksData(dragged));
    kit::OutlineSource& source = *sidebar->outline().outlineSource();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        kit::OutlineDrop drop{kit::OutlineDrop::Kind::onItem, c.target, {}, 0};
        ASSERT_NE(source.validateDrop(sidebar->outline(), data.get(), false, drop), Qt::IgnoreAction);
        EXPECT_TRUE(source.acceptDrop(sidebar->outline(), data.get(), drop));
        ASSERT_TRUE(until([&] { return onServer() == c.after; })) << onServer().join(", ").toStdString();
        EXPECT_EQ(undo.undoActionName(), QString::fromLatin1(c.undoName));
        undo.undo();
        // A single undo has to take back both to-dos. The plain titles are also the starting point
        // the next case relies on.
        ASSERT_TRUE(until([&] { return onServer() == QStringList{"Bank", "Letter"}; })) << onServer().join(", ").toStdString();
    }
    EXPECT_TRUE(prompter.asked().empty()) << "nothing failed";
}

// Smart lists chosen to show while empty: each choice reaches the server and
// still holds, with its row, after the rounds that follow.
TEST_F(SidebarServer, SmartListsChosenToShowReachTheServerAndStay)
{
    const QString starred = QStringLiteral("smart_list.starred"), all = QStringLiteral("smart_list.all");
    // With no to-dos on the account, neither smart list has a row until it is chosen.
    EXPECT_FALSE(hasRow(QStringLiteral("smart:starred")));
    EXPECT_FALSE(hasRow(QStringLiteral("smart:all")));
    // The value the server holds for the key, or an empty string when it has no such setting.
    const auto serverValue = [&](const QString& key) {
        for (const JSONValue& object : st::items(ann.get(QStringLiteral("/settings")).body, "objects"))
            if (st::textAt(object, "key") == key)
                return st::textAt(object, "value");
        return QString();
    };

    model->engine().settings().setSetting(starred, QStringLiteral("show"));
    model->engine().settings().setSetting(all, QStringLiteral("show"));
    syncNow();
    // The second round checks that a choice already sent isn't overwritten by what the server
    // gives back.
    syncNow();

    EXPECT_EQ(serverValue(starred), QStringLiteral("show"));
    EXPECT_EQ(serverValue(all), QStringLiteral("show"));
    // The server and the local store are checked apart: a choice could reach one and be lost from
    // the other.
    EXPECT_EQ(model->store().setting(starred), QStringLiteral("show"));
    EXPECT_EQ(model->store().setting(all), QStringLiteral("show"));
    EXPECT_TRUE(until([&] { return hasRow(QStringLiteral("smart:starred")) && hasRow(QStringLiteral("smart:all")); }))
        << sidebar->outline().rows().join(" ").toStdString();
}

} // namespace
} // namespace tf::testing
