/*
 * Performs the task list's commands in Ann's window and judges them by what the server stores
 * afterwards. The first fixture makes its lists and to-dos straight on the server and waits until
 * sync has brought them into Ann's model; commands then go through the pane's actions, and
 * `onServer` reads the result back as one short line per to-do. The second fixture builds on the
 * first with Bob, an agent and a second syncing model, so an assignment can be followed from the
 * menu to the server and on to Bob. Because syncing takes time, expected states are awaited, not
 * read once.
 */
#include "app/tasks/commands/TaskActions.h"

#include "app/tasks/list/TaskListViewController.h"
#include "app/tasks/list/TaskTableView.h"
#include "core/net/SyncCoordinator.h"
#include "core/store/Store.h"
#include "kit/actions/ActionRouter.h"
#include "kit/actions/MenuInk.h"
#include "testing/app/MenuReading.h"
#include "testing/app/ServerWindowsFixture.h"
#include "testing/server/AgentFixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Ann's commands on her to-dos against the stand-in server on 127.0.0.1
// in development mode, over the real socket, with their undo steps.
class TaskActionsServer : public ServerWindowsFixture {
protected:
    QString errands, home;
    // Bank, then Letter. The expected lines in every table follow this order, so adding an id here
    // means adding a line to each of them.
    QStringList ids;

    void SetUp() override
    {
        // The model runs on the system clock, so delays and dates are real here and the tests have
        // to wait for them.
        anns = model(ann, &Clock::system());
        showPane(*anns);
        startSyncing(*anns);

        errands = st::newId();
        home = st::newId();
        ok(ann.createList(errands, QStringLiteral("Errands")));
        ok(ann.createList(home, QStringLiteral("Home")));
        ids = {st::newId(), st::newId()};
        // Made through the client, not the model: the window learns of these to-dos by syncing
        // alone.
        ok(ann.createTask(ids[0], errands, QStringLiteral("Bank")));
        ok(ann.createTask(ids[1], errands, QStringLiteral("Letter")));
        blockOn(anns->coordinator().syncNow());
        anns->setSelection(app::Selection::list(errands));
        // A test that selects `ids` needs both rows in the local store, so the fixture ends only
        // once sync has delivered them.
        ASSERT_TRUE(runUntil([&] { return anns->store().tasks(errands).size() == 2; }));
    }

    // The server's copy of each to-do, "-" once it is gone.
    QStringList onServer()
    {
        QStringList out;
        const JSONValue::Array objects = st::items(ann.getIds(QStringLiteral("/tasks"), ids).body, "objects");
        // Goes by `ids`, searching the whole answer for each one, so the result keeps a fixed
        // order and length whatever order the server answers in. A to-do that is starred and in
        // Home reads "Bank star in Home".
        for (const QString& id : ids) {
            QString line = QStringLiteral("-");
            for (const JSONValue& o : objects) {
                // A deleted to-do may still come back with `deleted_at` set; skipping it leaves
                // the "-" in place, the same as for an id the answer lacks.
                if (st::at(o, "id").stringValue() != id || st::at(o, "deleted_at").stringValue()) {
                    continue;
                }
                line = st::at(o, "title").stringValue().value_or(QString());
                if (st::at(o, "completed").boolValue().value_or(false)) {
                    line += QStringLiteral(" done");
                }
                if (st::at(o, "starred").boolValue().value_or(false)) {
                    line += QStringLiteral(" star");
                }
                if (const std::optional<QString> due = st::at(o, "due_date").stringValue()) {
                    line += QStringLiteral(" due ") + *due;
                }
                // Only Home is marked. A to-do in Errands has no suffix, which is what the plain
                // "Bank" and "Letter" of the tables rely on.
                if (st::at(o, "list_id").stringValue() == home) {
                    line += QStringLiteral(" in Home");
                }
                if (st::at(o, "assignee_id").stringValue()) {
                    line += QStringLiteral(" assigned");
                }
            }
            out.append(line);
        }
        return out;
    }
    bool serverShows(const QStringList& expected)
    {
        // Each check makes a new request, so this passes as soon as the change has arrived and
        // fails only when the wait runs out.
        return runUntil([&] { return onServer() == expected; });
    }
};

TEST_F(TaskActionsServer, CommandsAndTheirUndoReachTheServer)
{
    // Letter is done and Bank open when the first case starts, so that case toggles a mixed pair:
    // both end up done, and its undo opens both, Letter included.
    anns->engine().tasks().completeTask(ids[1], true);
    ASSERT_TRUE(serverShows({"Bank", "Letter done"}));
    // The local calendar day after now, as the due date command is expected to write it.
    const QString tomorrow = Store::localDate(QDateTime::currentDateTimeUtc(), 1);

    // `after` and `undone` are lines from `onServer`. An empty `undoName` says that the command
    // registers no undo step, and then `undone` and `redo` are not looked at.
    struct Case {
        const char* what;
        QString selector;
        QVariant value;
        QStringList after;
        QString undoName;
        QStringList undone;
        bool redo;
    };
    // The cases run on the same two to-dos, so their order matters: each expects the state the one
    // before it left. "unassign" has to follow "assign", which has no undo to clear the assignee.
    // An empty value for `assignSelected:` means nobody.
    const Case cases[] = {
        {"complete a completed and an open one", "toggleCompleted:", {}, {"Bank done", "Letter done"}, "Complete",
            {"Bank", "Letter"}, true},
        {"star", "toggleStarred:", {}, {"Bank star", "Letter star"}, "Star", {"Bank", "Letter"}, true},
        {"due tomorrow", "dueTomorrow:", {}, {"Bank due " + tomorrow, "Letter due " + tomorrow}, "Change Due Date",
            {"Bank", "Letter"}, false},
        {"move", "moveToList:", home, {"Bank in Home", "Letter in Home"}, "Move", {"Bank", "Letter"}, false},
        {"move to their own list", "moveToList:", errands, {"Bank", "Letter"}, "", {}, false},
        {"assign", "assignSelected:", ann.userId, {"Bank assigned", "Letter assigned"}, "", {}, false},
        {"unassign", "assignSelected:", {}, {"Bank", "Letter"}, "", {}, false},
        {"delete", "deleteTasks:", {}, {"-", "-"}, "Delete 2 To-Dos", {"Bank", "Letter"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With the stack emptied first, `canUndo` below speaks for this command alone and not for
        // a step of an earlier case.
        undo.removeAllActions();
        anns->setSelectedTaskIDs(ids);
        QAction sender;
        // The action stands in for a menu item: it carries the selector and the value, such as the
        // id of the list to move to, which the command takes from its sender.
        kit::ActionRouter::setSelector(&sender, c.selector);
        kit::ActionRouter::setRepresentedObject(&sender, c.value);
        listPane->actions()->perform(c.selector, &sender);
        ASSERT_TRUE(serverShows(c.after)) << onServer().join(", ").toStdString();
        EXPECT_EQ(undo.canUndo(), !c.undoName.isEmpty());
        if (c.undoName.isEmpty()) {
            continue;
        }
        EXPECT_EQ(undo.undoActionName(), c.undoName);
        undo.undo();
        ASSERT_TRUE(serverShows(c.undone)) << onServer().join(", ").toStdString();
        EXPECT_EQ(undo.canRedo(), c.redo);
        if (c.redo) {
            undo.redo();
            ASSERT_TRUE(serverShows(c.after)) << onServer().join(", ").toStdString();
            // The redo brought back the `after` state, so a second undo is needed to leave the
            // to-dos as the next case expects them.
            undo.undo();
            ASSERT_TRUE(serverShows(c.undone)) << onServer().join(", ").toStdString();
        }
        // The next case starts from where this one's undo left off.
    }
}

// Files added with a list shown become its file items; with a smart list or
// a search shown, to-dos in the Inbox holding the file. Either way the
// bytes reach the server; a folder among them is left out.
TEST_F(TaskActionsServer, AddedFilesUploadAsItemsOfTheShownListOrAsToDosInTheInbox)
{
    QTemporaryDir source;
    QByteArray scan(200 * 1024, Qt::Uninitialized);
    // The buffer starts uninitialized, so the loop has to fill every byte. The pattern begins 0,
    // 138, 25 and repeats every 251 bytes, which is out of step with blocks of 1024, so a swapped
    // or lost block changes the content. The largest product, 204799 * 7919, is about 1.62 billion
    // and still fits an int.
    for (int i = 0; i < scan.size(); ++i) {
        scan[i] = static_cast<char>((i * 7919) % 251);
    }
    struct File {
        QString name;
        QByteArray bytes;
        QString type;
    };
    // The three differ in what their names say about the type: "ledger" has no extension and is
    // expected as plain `application/octet-stream`.
    const std::vector<File> given{
        {"Floor plan.pdf", scan, "application/pdf"},
        {"notes.txt", "paint: warm white\n", "text/plain"},
        {"ledger", "2026;rent;800\n", "application/octet-stream"},
    };
    QList<QUrl> urls;
    for (const File& f : given) {
        // The file is closed at the end of each turn of the loop, so its bytes are on disk before
        // `addFiles` is given the address.
        QFile file(source.filePath(f.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(f.bytes);
        urls.append(QUrl::fromLocalFile(file.fileName()));
    }
    ASSERT_TRUE(QDir(source.path()).mkdir(QStringLiteral("drawings")));
    // The folder sits between the first and second file, so leaving it out must not stop or shift
    // the files after it.
    urls.insert(1, QUrl::fromLocalFile(source.filePath(QStringLiteral("drawings"))));
    const QString inbox = ann.inboxId();

    struct Case {
        const char* what;
        app::Selection shown;
        QString list;
        TaskRecord::Kind kind;
        // The titles, in the order of `given`.
        QStringList titles;
    };
    // A file item keeps the whole file name as its title, while a to-do in the Inbox drops the
    // extension: "notes.txt" becomes "notes". "ledger" has nothing to drop.
    const Case cases[] = {
        {"a list", app::Selection::list(errands), errands, TaskRecord::Kind::file,
            {"Floor plan.pdf", "notes.txt", "ledger"}},
        {"a smart list", app::Selection::smart(SmartList::All), inbox, TaskRecord::Kind::todo,
            {"Floor plan", "notes", "ledger"}},
        {"a search", app::Selection::search(QStringLiteral("zzz")), inbox, TaskRecord::Kind::todo,
            {"Floor plan", "notes", "ledger"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        anns->setSelection(c.shown);
        drainEvents();
        // New rows are told apart by id, not by title: the last two cases both add "Floor plan",
        // "notes" and "ledger" to the Inbox, and the second must not count what the first one left
        // there.
        QStringList before;
        for (const TaskRecord& t : anns->store().tasks(c.list)) {
            before.append(t.id);
        }
        ASSERT_TRUE(listPane->actions()->addFiles(urls));
        std::vector<TaskRecord> added;
        ASSERT_TRUE(runUntil([&] {
            added.clear();
            for (const TaskRecord& t : anns->store().tasks(c.list)) {
                if (!before.contains(t.id)) {
                    added.push_back(t);
                }
            }
            // Waiting for at least three, then demanding exactly three, lets a row wrongly made
            // for the folder show up as a wrong count instead of a wait that times out.
            return added.size() >= given.size();
        }));
        ASSERT_EQ(added.size(), given.size()) << "the folder adds nothing";
        for (std::size_t i = 0; i < given.size(); ++i) {
            const File& f = given[i];
            SCOPED_TRACE(f.name.toStdString());
            const auto made = std::find_if(
                added.begin(), added.end(), [&](const TaskRecord& t) { return t.title == c.titles[int(i)]; });
            ASSERT_NE(made, added.end());
            EXPECT_EQ(made->kind(), c.kind);
            std::vector<FileRecord> held;
            ASSERT_TRUE(runUntil([&] {
                held = anns->store().files(made->id);
                // The record exists before its bytes have arrived; only the ready state allows the
                // checks of the server's copy below.
                return held.size() == 1 && held[0].state == FileRecord::ready;
            })) << "uploaded";
            const JSONValue::Array stored = st::items(ann.getIds(QStringLiteral("/files"), {held[0].id}).body, "objects");
            ASSERT_EQ(stored.size(), 1u);
            EXPECT_EQ(st::textAt(stored[0], "task_id"), made->id);
            EXPECT_EQ(st::textAt(stored[0], "name"), f.name);
            EXPECT_EQ(st::textAt(stored[0], "content_type"), f.type);
            EXPECT_EQ(st::at(stored[0], "byte_size").intValue(), std::optional<std::int64_t>(f.bytes.size()));
            EXPECT_EQ(st::textAt(stored[0], "state"), FileRecord::ready);
            // The server names the place of the bytes in its answer. Just the path of that address
            // is used, as the request goes through the harness.
            const QString address =
                st::textAt(ann.get(QStringLiteral("/files/") + held[0].id + QStringLiteral("/download")).body, "url");
            EXPECT_EQ(harness.request(QStringLiteral("GET"), QUrl(address).path()).raw, f.bytes) << "byte for byte";
            const JSONValue::Array task = st::items(ann.getIds(QStringLiteral("/tasks"), {made->id}).body, "objects");
            ASSERT_EQ(task.size(), 1u);
            EXPECT_EQ(st::textAt(task[0], "list_id"), c.list);
        }
    }
    EXPECT_TRUE(prompter.asked().empty()) << "nothing failed";
}

// Errands shared with Bob, with Ann's agent Scout on it too; Bob's window
// syncs with the server as well.
class TaskActionsSharedServer : public TaskActionsServer {
protected:
    st::MadeAgent scout;

    void SetUp() override
    {
        // The base comes first: Errands and its two to-dos must exist before the list can be
        // shared.
        TaskActionsServer::SetUp();
        name(ann, QStringLiteral("Ann"));
        name(bob, QStringLiteral("Bob"));
        scout = st::makeAgent(harness, ann, JSONValue::object({{"name", "Scout"}}));
        shareList(ann, errands, bob, bobMail);
        st::addAgentToList(ann, scout.id, errands);
        blockOn(anns->coordinator().syncNow());
        // The "Assign To" submenu names these people, so both records have to be in Ann's store
        // before a test opens it.
        ASSERT_TRUE(runUntil([&] {
            return anns->store().fetch<UserRecord>(bob.userId) && anns->store().fetch<UserRecord>(scout.id);
        })) << "Ann's walk brings the list's people and her agent";
        // Bob's model starts only after the sharing, and the wait below shows that his sync
        // brought the shared list's to-dos.
        bobs = model(bob, &Clock::system());
        startSyncing(*bobs);
        ASSERT_TRUE(runUntil([&] { return bobs->store().tasks(errands).size() == 2; }));
    }

    void name(st::SyncTestClient& client, const QString& name)
    {
        // Reads the user first and sends the whole object back with just the name replaced, so its
        // other fields go back as they were.
        const JSONValue user = st::at(client.get(QStringLiteral("/user")).body, "object");
        ok(client.put(QStringLiteral("/users/") + client.userId, st::with(user, {{"name", name}})));
    }
    QString assigneeOnServer(const QString& taskID)
    {
        const JSONValue::Array objects = st::items(ann.getIds(QStringLiteral("/tasks"), {taskID}).body, "objects");
        // "<gone>" keeps a missing to-do apart from an unassigned one, which reads as empty text.
        // `assigneeIn` follows the same rule, so both can be compared with the same expected
        // value.
        return objects.empty() ? QStringLiteral("<gone>") : st::textAt(objects.front(), "assignee_id");
    }
    static QString assigneeIn(app::AppModel& m, const QString& taskID)
    {
        const std::optional<TaskRecord> task = m.store().fetch<TaskRecord>(taskID);
        return task ? task->assigneeID.value_or(QString()) : QStringLiteral("<gone>");
    }
    // Opens Ann's context menu on the to-do's row and hands over its
    // "Assign To" submenu.
    void withAssignMenu(const QString& taskID, const std::function<void(QMenu&)>& use)
    {
        const std::vector<int> rows = listPane->rowIndexes({taskID});
        ASSERT_EQ(rows.size(), 1u);
        app::TaskTableView& table = *listPane->table();
        withContextMenu(table, table.rectOfRow(rows.front()).center(), [&](QMenu& menu) {
            QMenu* assign = submenuTitled(menu, QStringLiteral("Assign To"));
            // A failed assertion in here leaves the lambda, not the test: `use` is then skipped
            // and the caller goes on.
            ASSERT_NE(assign, nullptr) << menuItems(menu).join(", ").toStdString();
            // Nothing opens the submenu on screen, so the signal is sent by hand to let whatever
            // fills it on showing do so before `use` reads its items.
            emit assign->aboutToShow();
            use(*assign);
        });
    }
};

TEST_F(TaskActionsSharedServer, AssignToOffersTheListsPeopleAndTheAgentAndReachesTheServerAndBob)
{
    const QString bank = ids[0];
    anns->setSelectedTaskIDs({bank});
    // Leaves one known step on the undo stack, against which the assignments below are measured.
    listPane->actions()->perform(QStringLiteral("toggleStarred:"), nullptr);
    ASSERT_TRUE(serverShows({"Bank star", "Letter"}));
    ASSERT_EQ(undo.undoActionName(), QStringLiteral("Star"));

    struct Case {
        const char* what;
        QString choice;
        // The submenu before the choice.
        QStringList offered;
        QString assignee;
    };
    // The cases form a chain: the check mark in `offered` stands at the assignee chosen by the
    // case before. The separator and "Unassign" appear only while somebody is assigned, so the
    // first and last case lack them.
    const Case cases[] = {
        {"to Bob", "Bob", {"Me", "Bob", "Scout Ann"}, bob.userId},
        {"to the agent", "Scout Ann", {"Me", "Bob \u2713", "Scout Ann", "—", "Unassign"}, scout.id},
        {"unassigned", "Unassign", {"Me", "Bob", "Scout Ann \u2713", "—", "Unassign"}, QString()},
        {"to the agent again", "Scout Ann", {"Me", "Bob", "Scout Ann"}, scout.id},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        withAssignMenu(bank, [&](QMenu& assign) {
            EXPECT_EQ(menuItems(assign), c.offered) << menuItems(assign).join(", ").toStdString();
            QAction* agent = itemTitled(assign, QStringLiteral("Scout Ann"));
            ASSERT_NE(agent, nullptr);
            // The item's text reads "Scout Ann" as a whole; the tail is the part "Ann" that is
            // drawn apart from the name.
            EXPECT_EQ(kit::MenuInk::tailOf(*agent), std::optional<QString>(QStringLiteral("Ann")))
                << "the agent's owner follows its name in its own colour";
            EXPECT_TRUE(chooseItem(assign, c.choice));
        });
        ASSERT_TRUE(runUntil([&] { return assigneeOnServer(bank) == c.assignee; }))
            << assigneeOnServer(bank).toStdString();
        ASSERT_TRUE(runUntil([&] { return assigneeIn(*bobs, bank) == c.assignee; })) << "Bob's window shows it";
        EXPECT_EQ(assigneeIn(*bobs, ids[1]), QString()) << "only the row under the menu";
        // Assigning registers no undo step of its own: undo still takes back
        // the star, and only the star.
        EXPECT_EQ(undo.undoActionName(), QStringLiteral("Star"));
    }
    // The last case left the agent assigned, so taking back the star must give "Bank assigned" and
    // not plain "Bank".
    undo.undo();
    ASSERT_TRUE(serverShows({"Bank assigned", "Letter"})) << onServer().join(", ").toStdString();
    EXPECT_EQ(assigneeOnServer(bank), scout.id) << "the undo took back the star, not the assignment";
    EXPECT_TRUE(prompter.asked().empty()) << "nothing failed";
}

} // namespace
} // namespace tf::testing
