// The built program driven by scripts of row, menu, sidebar and window
// steps against the stand-in server of the test: what the report says and
// what the server then holds. Review pictures go to gallery/automation in
// the build folder.
#include "testing/app/Gallery.h"
#include "testing/app/SnapshotRunFixture.h"

#include <QImage>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Starts the program as a process of its own, steered by environment variables, and judges it by
// the report it writes and by what a separate client then reads from the server.
class StepsRun : public SnapshotRun {
protected:
    // Made anew for each test, as each gets its own fixture object, so ids never repeat between
    // tests.
    QString pantry = st::newId();
    QString oldThings = st::newId();

    void seedMore()
    {
        // Comes first because the to-do added below goes into the groceries list, which has to
        // exist on the server by then.
        seed(false);
        st::SyncTestClient erin(harness, email);
        ASSERT_EQ(erin.createList(pantry, QStringLiteral("Pantry")).status, 200);
        ASSERT_EQ(erin.createList(oldThings, QStringLiteral("Old Things")).status, 200);
        ASSERT_EQ(erin.createTask(st::newId(), groceries, QStringLiteral("Eggs")).status, 200);
    }

    // Title → the to-do as the server holds it, in one list.
    std::map<QString, JSONValue> serverTasks(st::SyncTestClient& client, const QString& listID)
    {
        // Keyed by title, and emplace keeps the first of two equal titles, so a count from this
        // map is 0 or 1 and cannot reveal a duplicate.
        std::map<QString, JSONValue> out;
        for (const JSONValue& task : st::childrenOf(client, listID, "tasks", QStringLiteral("/tasks"))) {
            out.emplace(st::textAt(task, "title"), task);
        }
        return out;
    }

    // Takes two requests, since memberships carry only list ids and the titles are on the lists.
    // The status is not looked at, so a list the account is merely invited to is included.
    QStringList serverListTitles(st::SyncTestClient& client)
    {
        QStringList ids;
        for (const JSONValue& m : st::items(client.get(QStringLiteral("/list_memberships")).body, "objects")) {
            ids << st::textAt(m, "list_id");
        }
        QStringList titles;
        for (const JSONValue& l : st::items(client.getIds(QStringLiteral("/lists"), ids).body, "objects")) {
            titles << st::textAt(l, "title");
        }
        // Sorted so that the result does not depend on the order in which the server answers.
        titles.sort();
        return titles;
    }

    // Asks the server afresh at each call, so it can be polled while the program runs. A
    // membership that is still pending gives false.
    static bool accepted(st::SyncTestClient& client, const QString& listID)
    {
        for (const JSONValue& m : st::items(client.get(QStringLiteral("/list_memberships")).body, "objects")) {
            if (st::textAt(m, "list_id") == listID && st::textAt(m, "status") == QStringLiteral("accepted")) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(StepsRun, RowsMenusTheListMenuAndTheSidebarLeaveTheirStateOnTheServer)
{
    seedMore();
    const QString facts = path(QStringLiteral("report.json"));
    // Steps are separated by ";", and a step's name ends at its first ":". The order matters: Tea
    // is added before rowsNow looks, Eggs is dragged before it is starred, and the new list is
    // named directly after it is made. The last step names a row that does not exist, on purpose.
    const QString script = QStringLiteral(
        "add:Tea;select:Bread;completeSelected;rowsNow;dragTo:Eggs|0;dropOnList:Milk|Pantry;menu:row|Eggs|Star;"
        "menu:sidebar|Old Things|Delete List…;listMenu:Sort By>Alphabetically;group:date;newList;nameInPlace:Trip;"
        "search:Eggs;back;forward;sidebarWidth:280;detailWidth:400;menu:row|Nobody");
    auto program = start({{"TF_SNAPSHOT", path(QStringLiteral("run.png"))}, {"TF_SNAPSHOT_REPORT", facts},
        {"TF_SNAPSHOT_SELECT", "Groceries"}, {"TF_SNAPSHOT_ACTIONS", script}});
    // The report and the server are read only after the program has ended, when its steps have had
    // their effect.
    ASSERT_TRUE(ended(*program));
    expectCleanEnd(*program);

    const QJsonObject out = report(facts);
    ASSERT_FALSE(out.isEmpty());
    // The whole list is compared, so any other step that found no target fails the test as well.
    EXPECT_EQ(texts(out.value("unhandled_steps")), QStringList{QStringLiteral("menu:row|Nobody")});
    EXPECT_EQ(texts(out.value("unsettled_steps")), QStringList());
    // Deleting a list asks first; the single entry shows that this question, and no other, was
    // answered during the run.
    EXPECT_EQ(texts(out.value("confirmed")), QStringList{QStringLiteral("Delete “Old Things”?")});
    const QJsonObject menus = out.value("menus").toObject();
    // Each menu is filed under its kind and the title of its row. "Nobody" has no entry because no
    // menu was opened for it.
    EXPECT_EQ(menus.keys(), (QStringList{"row:Eggs", "sidebar:Old Things"}));
    EXPECT_TRUE(texts(menus.value("row:Eggs")).contains(QStringLiteral("Star")));
    const QJsonArray seen = out.value("rows_seen").toArray();
    // One rowsNow in the script gives one entry in rows_seen.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(texts(seen.at(0)).contains(QStringLiteral("Tea"))) << "added before the look";
    EXPECT_EQ(out.value("selection").toString(), QStringLiteral("Search: Eggs"));
    // The script ends its moves with search, back, forward: that lands on the search again, with
    // history behind it and none ahead.
    EXPECT_TRUE(out.value("can_go_back").toBool());
    EXPECT_FALSE(out.value("can_go_forward").toBool()) << "forward came back to the search";

    // Another client on the same account, so that what follows is the server's state and not the
    // program's own view of it.
    st::SyncTestClient erin(harness, email);
    std::map<QString, JSONValue> tasks = serverTasks(erin, groceries);
    // Asserted, not merely expected, because at() further down would throw on a missing title.
    ASSERT_TRUE(tasks.count(QStringLiteral("Tea")));
    ASSERT_TRUE(tasks.count(QStringLiteral("Bread")));
    ASSERT_TRUE(tasks.count(QStringLiteral("Eggs")));
    EXPECT_EQ(tasks.count(QStringLiteral("Milk")), 0u) << "moved to the pantry";
    EXPECT_EQ(st::at(tasks.at(QStringLiteral("Bread")), "completed"), JSONValue(true));
    EXPECT_EQ(st::at(tasks.at(QStringLiteral("Eggs")), "starred"), JSONValue(true));
    EXPECT_EQ(serverTasks(erin, pantry).count(QStringLiteral("Milk")), 1u);
    const QStringList lists = serverListTitles(erin);
    EXPECT_TRUE(lists.contains(QStringLiteral("Trip"))) << lists.join(", ").toStdString();
    EXPECT_FALSE(lists.contains(QStringLiteral("Old Things")));
    // The default title is gone, so nameInPlace renamed the new list and did not make a second
    // one.
    EXPECT_FALSE(lists.contains(QStringLiteral("New List")));
}

TEST_F(StepsRun, AnInvitationIsAcceptedAndAListArrivingDuringTheWaitIsShown)
{
    seed(false);
    // Bob makes both lists, so the program's account can see them only through the invitations he
    // sends.
    st::SyncTestClient bob(harness, QStringLiteral("bob@example.org"));
    const QString plans = st::newId();
    ASSERT_EQ(bob.createList(plans, QStringLiteral("Shared Plans")).status, 200);
    ASSERT_EQ(bob.createTask(st::newId(), plans, QStringLiteral("Tickets")).status, 200);
    st::ok(bob.post(QStringLiteral("/list_memberships"),
        JSONValue::object({{"id", st::newId()}, {"list_id", plans}, {"email", email}, {"role", "editor"}})));
    // The list exists before the program starts, but no invitation to it has been sent, so its
    // name cannot be resolved yet.
    const QString late = st::newId();
    ASSERT_EQ(bob.createList(late, QStringLiteral("Late List")).status, 200);

    const QString facts = path(QStringLiteral("report.json"));
    auto program = start({{"TF_SNAPSHOT", path(QStringLiteral("run.png"))}, {"TF_SNAPSHOT_REPORT", facts},
        // The accepted list's to-dos come in a later round than the
        // acceptance: the first sleep gives that round its time.
        {"TF_SNAPSHOT_ACTIONS",
            "show:Shared Plans;acceptInvitation;sleep:1000;rowsNow;sleep:1500;show:Late List;rowsNow"}});
    // Invited once the first invitation is accepted, while the run sleeps:
    // the list comes over the channel.
    st::SyncTestClient erin(harness, email);
    // Polls the server until the program's acceptance has arrived; runGuardMs bounds the wait if
    // it never does. The script then still has its two sleeps, 2.5 seconds together, and the three
    // seconds "show" waits, which is the time the second invitation has to come through.
    ASSERT_TRUE(st::spinUntil([&] { return accepted(erin, plans); }, runGuardMs));
    st::ok(bob.post(QStringLiteral("/list_memberships"),
        JSONValue::object({{"id", st::newId()}, {"list_id", late}, {"email", email}, {"role", "editor"}})));
    ASSERT_TRUE(ended(*program));
    expectCleanEnd(*program);

    const QJsonObject out = report(facts);
    const QJsonArray seen = out.value("rows_seen").toArray();
    // One entry for each rowsNow: the first was taken on the accepted list, the second after
    // "show" had waited for the late one.
    ASSERT_EQ(seen.size(), 2);
    EXPECT_TRUE(texts(seen.at(0)).contains(QStringLiteral("Tickets"))) << "the accepted list's to-dos";
    // The script accepts only the first invitation, so "show" can select a list whose invitation
    // is still pending.
    EXPECT_EQ(out.value("selection").toString(), QStringLiteral("Late List"));
    EXPECT_TRUE(serverListTitles(erin).contains(QStringLiteral("Shared Plans")));
}

TEST_F(StepsRun, WithTheServerGoneTheStepsStillActAndThePictureShowsTheMenuStep)
{
    seedMore();
    const Gallery gallery(QStringLiteral("automation"));
    const QString shot = gallery.path(QStringLiteral("after-row-menu-star"));
    // The gallery keeps pictures between runs; an old one left here would satisfy the check at the
    // end even if this run drew nothing.
    QFile::remove(shot);
    const QString facts = path(QStringLiteral("report.json"));
    // The opening sleep leaves time to stop the server, so that the steps after it act on what the
    // program already holds.
    auto program = start({{"TF_SNAPSHOT", shot}, {"TF_SNAPSHOT_REPORT", facts}, {"TF_SNAPSHOT_SELECT", "Groceries"},
        {"TF_SNAPSHOT_ACTIONS", "sleep:1500;add:Offline tea;menu:row|Bread|Star;rowMenu:Milk|Due Today;rowsNow"}});
    // The first walk has read the account's to-dos and people.
    ASSERT_TRUE(st::spinUntil([&] { return logged(QStringLiteral("socket GET /users")) > 0; }, runGuardMs));
    // Stopped while the program is still running, so the add, the star and the due date have to
    // work without any answer.
    harness.stop();
    ASSERT_TRUE(ended(*program));
    expectCleanEnd(*program);

    // With no server to ask, the report and the picture are the only evidence of what the steps
    // did.
    const QJsonObject out = report(facts);
    const QJsonArray seen = out.value("rows_seen").toArray();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(texts(seen.at(0)).contains(QStringLiteral("Offline tea")));
    EXPECT_EQ(out.value("menu_rings").toArray().size(), 1);
    // The star shows in the program's own state at once, without waiting for the server to confirm
    // it.
    EXPECT_TRUE(texts(out.value("starred")).contains(QStringLiteral("Bread")));
    // Being offline does not make a step unhandled: each one found its row and its menu item.
    EXPECT_EQ(texts(out.value("unhandled_steps")), QStringList());
    // An image that is missing or cannot be read loads as null, so this checks that the file was
    // written and that it decodes.
    EXPECT_FALSE(QImage(shot).isNull());
}

} // namespace
} // namespace tf::testing
