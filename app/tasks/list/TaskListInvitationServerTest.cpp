/*
 * Clicks through the invitation card as a user would and checks what follows in three places: the
 * pane, the invited side's own model and store, and the server as the inviter reads it. A test has
 * Bob create and share something over the API, lets showInvitation sync it in and select it, then
 * clicks a button of the card. Work started by a click may go on after the click returns, so
 * outcomes are mostly polled with runUntil. Replies to prompts are queued before the click that
 * leads to them.
 */
#include "app/tasks/list/TaskListViewController.h"

#include "app/tasks/cells/InvitationCard.h"
#include "app/tasks/list/TaskTableView.h"
#include "core/model/records/RecordTypes.h"
#include "core/net/SyncCoordinator.h"
#include "core/store/Store.h"
#include "kit/actions/ActionRouter.h"
#include "testing/app/SelectionPrinting.h"
#include "testing/app/ServerWindowsFixture.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Ann's to-do list pane against the stand-in server on 127.0.0.1 in
// development mode; Bob invites her to his lists and folders through the
// server's API, and she answers on the invitation card.
class TaskListInvitationServer : public ServerWindowsFixture {
protected:
    kit::ActionRouter router;

    // The model comes first, since both the pane and the syncing are set up on it. A fatal failure
    // here keeps the test body from running, so a body can count on an active window.
    void SetUp() override
    {
        anns = model(ann, &Clock::system());
        showPane(*anns).setRouter(&router);
        startSyncing(*anns);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // The pane goes before the router it is attached to.
    void TearDown() override
    {
        // The router is a member of this class and the window is inherited, so left to the
        // destructors the router would go first. A test that has already dropped the window passes
        // through here unharmed, as resetting an empty pointer does nothing.
        window.reset();
        listPane = nullptr;
        ServerWindowsFixture::TearDown();
    }

    // Bob's list with one to-do, Ann invited to it; answers the membership id.
    QString bobInvitesToList(const QString& list, const QString& title, const QString& task)
    {
        ok(bob.createList(list, title));
        ok(bob.createTask(st::newId(), list, task));
        return st::textAt(ok(bob.post(QStringLiteral("/list_memberships"),
                              JSONValue::object({{"id", st::newId()}, {"list_id", list}, {"email", annMail},
                                  {"role", "editor"}}))),
            "id");
    }
    // Bob's shared folder holding `lists` (id, title, position, one to-do
    // each), Ann invited to it; answers the membership id.
    struct FolderList {
        QString id;
        QString title;
        QString position;
    };
    QString bobInvitesToFolder(const QString& folder, const std::vector<FolderList>& lists)
    {
        // Folder, lists and invitation go up in that order because the later ones name the
        // folder's id. With `lists` empty the loop posts nothing and Ann is invited to an empty
        // folder.
        ok(bob.post(QStringLiteral("/shared_folders"),
            JSONValue::object({{"id", folder}, {"revision", 0}, {"title", "House"}, {"membership_id", st::newId()},
                {"sidebar_position", "a7"}})));
        for (const FolderList& list : lists) {
            ok(bob.post(QStringLiteral("/lists"),
                JSONValue::object({{"id", list.id}, {"revision", 0}, {"title", list.title}, {"position", list.position},
                    {"is_inbox", false}, {"shared_folder_id", folder}})));
            ok(bob.createTask(st::newId(), list.id, list.title + QStringLiteral(" to-do")));
        }
        return st::textAt(ok(bob.post(QStringLiteral("/folder_memberships"),
                              JSONValue::object({{"id", st::newId()}, {"shared_folder_id", folder}, {"email", annMail},
                                  {"role", "editor"}}))),
            "id");
    }
    // Ann's window shows the invitation once her client has it.
    app::InvitationCard* showInvitation(const app::Selection& selection)
    {
        // The sync runs to its end before the selection is set, so that the membership can already
        // be in the store when the pane looks for it. The wait is checked with EXPECT because
        // ASSERT cannot be used in a function that returns a value; on a timeout this answers
        // null, which is why callers assert the result.
        blockOn(anns->coordinator().syncNow());
        anns->setSelection(selection);
        EXPECT_TRUE(runUntil([&] { return card() != nullptr; }));
        return card();
    }
    // Null both when row 0 has no widget and when its widget is of another class, so null reads as
    // no card on show. It goes through listPane and must not be called once a test has dropped the
    // window.
    app::InvitationCard* card() const { return qobject_cast<app::InvitationCard*>(listPane->table()->widgetForRow(0)); }
    QStringList titles() const { return shownTitles(); }
    std::optional<QString> inbox() const
    {
        for (const ListRecord& list : anns->store().lists()) {
            if (list.isInbox) {
                return list.id;
            }
        }
        return std::nullopt;
    }
    // The membership's status as Bob's side of the server has it; empty
    // when the server has none.
    QString statusOnServer(const char* collection, const QString& id)
    {
        const JSONValue::Array found =
            st::items(bob.getIds(QLatin1Char('/') + QString::fromLatin1(collection), {id}).body, "objects");
        return found.empty() ? QString() : st::textAt(found.front(), "status");
    }
    QStringList alerts() const
    {
        QStringList out;
        // Nothing in this class clears the prompts asked, so an alert in one case of a loop also
        // shows in the next.
        for (const kit::Prompt& prompt : prompter.asked()) {
            out << prompt.message;
        }
        return out;
    }
};

TEST_F(TaskListInvitationServer, AcceptingAListShowsItsRows)
{
    const QString list = st::newId();
    const QString membership = bobInvitesToList(list, QStringLiteral("Bob's trip"), QStringLiteral("Tickets"));
    app::InvitationCard* shown = showInvitation(app::Selection::list(list));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(titles().isEmpty()) << "only the card before accepting";

    QTest::mouseClick(shown->accept(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return titles() == QStringList{"Tickets"}; })) << titles().join(", ").toStdString();
    EXPECT_EQ(card(), nullptr);
    EXPECT_EQ(anns->selection(), app::Selection::list(list));
    // The pane can show the rows before the server has heard of the accept, so this is waited for
    // on its own.
    EXPECT_TRUE(runUntil([&] { return statusOnServer("list_memberships", membership) == QStringLiteral("accepted"); }));
    EXPECT_TRUE(alerts().isEmpty()) << alerts().join(", ").toStdString();
}

TEST_F(TaskListInvitationServer, AcceptingAFolderSelectsItsFirstListInSidebarOrderOrTheInbox)
{
    struct Case {
        const char* what;
        std::vector<FolderList> lists;
        // The index of the list that is selected; -1 for the Inbox.
        int selected;
    };
    // In the first case "a2" sorts before "a5", so Garden at index 1 is expected although Kitchen
    // is posted first. In the second the folder has no lists and the Inbox is expected. Both run
    // in one fixture, so the second starts with Garden still selected.
    const Case cases[] = {
        {"two lists: the first by folder order, not the first made",
            {{st::newId(), QStringLiteral("Kitchen"), QStringLiteral("a5")},
                {st::newId(), QStringLiteral("Garden"), QStringLiteral("a2")}},
            1},
        {"no lists have arrived", {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString membership = bobInvitesToFolder(st::newId(), c.lists);
        app::InvitationCard* shown = showInvitation(app::Selection::folderInvitation(membership));
        ASSERT_NE(shown, nullptr);
        const std::optional<QString> expected = c.selected < 0 ? inbox() : std::optional<QString>(c.lists[c.selected].id);
        ASSERT_TRUE(expected);

        QTest::mouseClick(shown->accept(), Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return anns->selection() == app::Selection::list(*expected); }));
        if (c.selected >= 0) {
            EXPECT_TRUE(runUntil([&] { return titles() == QStringList{c.lists[c.selected].title + " to-do"}; }))
                << titles().join(", ").toStdString();
        }
        EXPECT_TRUE(
            runUntil([&] { return statusOnServer("folder_memberships", membership) == QStringLiteral("accepted"); }));
        EXPECT_TRUE(alerts().isEmpty()) << alerts().join(", ").toStdString();
    }
}

TEST_F(TaskListInvitationServer, DecliningSelectsTheInboxBeforeTheMembershipGoes)
{
    struct Case {
        const char* what;
        bool folder;
    };
    const Case cases[] = {{"a list", false}, {"a shared folder", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString list = st::newId();
        const QString membership = c.folder
            ? bobInvitesToFolder(st::newId(), {{list, QStringLiteral("Kitchen"), QStringLiteral("a0")}})
            : bobInvitesToList(list, QStringLiteral("Bob's trip"), QStringLiteral("Tickets"));
        const char* collection = c.folder ? "folder_memberships" : "list_memberships";
        app::InvitationCard* shown = showInvitation(
            c.folder ? app::Selection::folderInvitation(membership) : app::Selection::list(list));
        ASSERT_NE(shown, nullptr);
        const auto stored = [&] {
            return c.folder ? anns->store().fetch<FolderMembershipRecord>(membership).has_value()
                            : anns->store().fetch<MembershipRecord>(membership).has_value();
        };
        std::vector<bool> storedWhenMoved;
        // Connected after showInvitation, whose own selection change would otherwise be recorded
        // too. Each change adds one entry saying whether the membership was still stored, so
        // {true} means exactly one move, made before the removal.
        const QMetaObject::Connection heard = QObject::connect(anns.get(), &app::AppModel::selectionDidChange,
            listPane, [&] { storedWhenMoved.push_back(stored()); });

        QTest::mouseClick(shown->decline(), Qt::LeftButton);
        // Ends the recording as the click returns, so the move to the Inbox has to happen within
        // the click itself. The removal, locally and on the server, may come later and is polled
        // below.
        QObject::disconnect(heard);
        EXPECT_EQ(storedWhenMoved, std::vector<bool>{true}) << "the window moves while the membership is still there";
        EXPECT_EQ(anns->selection(), app::Selection::list(*inbox()));
        EXPECT_TRUE(runUntil([&] { return !stored(); }));
        EXPECT_TRUE(runUntil([&] { return statusOnServer(collection, membership).isEmpty(); }))
            << statusOnServer(collection, membership).toStdString();
        EXPECT_TRUE(alerts().isEmpty()) << alerts().join(", ").toStdString();
    }
}

TEST_F(TaskListInvitationServer, ARefusedListAcceptKeepsTheCardWithOneAlert)
{
    const QString list = st::newId();
    const QString membership = bobInvitesToList(list, QStringLiteral("Bob's trip"), QStringLiteral("Tickets"));
    app::InvitationCard* shown = showInvitation(app::Selection::list(list));
    ASSERT_NE(shown, nullptr);
    // The database takes no change of a membership any more.
    anns->store().write([](sql::Handle& h) {
        // Set once the invitation is in the store. The trigger aborts an UPDATE of the table, so
        // writing the accepted status fails in the database itself; being TEMP, it belongs to this
        // connection and is not kept in the database file.
        h.executeScript(QStringLiteral("CREATE TEMP TRIGGER refuse_accept BEFORE UPDATE ON list_memberships "
                                       "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    });
    prompter.answer(QStringLiteral("OK"));

    QTest::mouseClick(shown->accept(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return !alerts().isEmpty(); }));
    // Gives a second alert, or an accept sent despite the refusal, time to appear before the
    // alerts and the server's status are read.
    blockOn(anns->coordinator().syncNow());
    drainEvents();
    EXPECT_EQ(alerts(), QStringList{"That didn't work"});
    ASSERT_NE(card(), nullptr) << "the card stays";
    EXPECT_TRUE(listPane->pendingInvitation().has_value());
    EXPECT_EQ(statusOnServer("list_memberships", membership), QStringLiteral("pending"));
}

TEST_F(TaskListInvitationServer, AFolderWhoseSyncFailsAfterAcceptingKeepsTheSelectionWithOneAlert)
{
    const QString membership =
        bobInvitesToFolder(st::newId(), {{st::newId(), QStringLiteral("Kitchen"), QStringLiteral("a0")}});
    const app::Selection invitation = app::Selection::folderInvitation(membership);
    app::InvitationCard* shown = showInvitation(invitation);
    ASSERT_NE(shown, nullptr);
    // Stopped only after the card is up, as the invitation had to arrive from the server. The
    // accept can then be stored locally while the sync that follows it fails.
    harness.stop();
    prompter.answer(QStringLiteral("OK"));

    QTest::mouseClick(shown->accept(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return !alerts().isEmpty(); }));
    drainEvents();
    EXPECT_EQ(alerts(), QStringList{"That didn't work"});
    EXPECT_EQ(anns->selection(), invitation) << "the window stays where it was";
    const std::optional<FolderMembershipRecord> accepted = anns->store().fetch<FolderMembershipRecord>(membership);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->status, QStringLiteral("accepted")) << "the accept itself stays";
    harness.startAgain();
}

TEST_F(TaskListInvitationServer, TheWindowGoneWhileAFolderAcceptRunsIsLeftAlone)
{
    const QString list = st::newId();
    const QString membership = bobInvitesToFolder(st::newId(), {{list, QStringLiteral("Kitchen"), QStringLiteral("a0")}});
    app::InvitationCard* shown = showInvitation(app::Selection::folderInvitation(membership));
    ASSERT_NE(shown, nullptr);

    QTest::mouseClick(shown->accept(), Qt::LeftButton);
    // Destroys the pane and its card while the accept may still be running, so `shown` dangles
    // from here and listPane is cleared to match. After this only the model and the prompter are
    // consulted.
    window.reset();
    listPane = nullptr;
    ASSERT_TRUE(runUntil([&] { return anns->selection() == app::Selection::list(list); }))
        << "the model, still there, follows the accept";
    EXPECT_TRUE(alerts().isEmpty());
}

TEST_F(TaskListInvitationServer, ReportingFromTheCardBlocksTheInviterAndLeavesWithoutThePane)
{
    const QString list = st::newId();
    bobInvitesToList(list, QStringLiteral("Bob's trip"), QStringLiteral("Tickets"));
    app::InvitationCard* shown = showInvitation(app::Selection::list(list));
    ASSERT_NE(shown, nullptr);
    prompter.answerNote(QStringLiteral("Report"), QString());

    QTest::mouseClick(shown->report(), Qt::LeftButton);
    // The dialog starts once the click is over; the window has closed by then.
    window.reset();
    listPane = nullptr;
    ASSERT_TRUE(runUntil([&] { return anns->selection() == app::Selection::list(*inbox()); }));
    ASSERT_FALSE(prompter.asked().empty());
    EXPECT_TRUE(prompter.asked().front().buttons.contains(QStringLiteral("Report")));
    // Read from the server as Ann, so the block is seen to have arrived there; comparing the whole
    // list also rules out a second entry.
    const QStringList blocked = [&] {
        QStringList ids;
        for (const JSONValue& entry : st::items(ann.get(QStringLiteral("/blocks")).body, "objects")) {
            ids << st::textAt(entry, "blocked_user_id");
        }
        return ids;
    }();
    EXPECT_EQ(blocked, QStringList{bob.userId});
}

} // namespace
} // namespace tf::testing
