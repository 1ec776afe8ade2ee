/*
 * Runs menu commands on two to-dos in Ann's pane and checks that their effect, undo and redo reach
 * the server. A command goes from the pane's actions into her model and is synced out; the result
 * is read back through the client ann, not from the model's store. onServer turns that answer into
 * short lines and serverShows polls until they match. The cases share the two to-dos and run in
 * order, each relying on the state the one before left.
 */
#include "app/tasks/TaskActions.h"

#include "app/tasks/TaskListViewController.h"
#include "core/net/SyncCoordinator.h"
#include "core/store/Store.h"
#include "kit/actions/ActionRouter.h"
#include "testing/app/ServerWindowsFixture.h"

#include <QAction>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Ann's commands on her to-dos against the stand-in server on 127.0.0.1
// in development mode, over the real socket, with their undo steps.
class TaskActionsServer : public ServerWindowsFixture {
protected:
    QString errands, home;
    QStringList ids;

    void SetUp() override
    {
        anns = model(ann, &Clock::system());
        showPane(*anns);
        startSyncing(*anns);

        errands = st::newId();
        home = st::newId();
        ok(ann.createList(errands, QStringLiteral("Errands")));
        ok(ann.createList(home, QStringLiteral("Home")));
        ids = {st::newId(), st::newId()};
        ok(ann.createTask(ids[0], errands, QStringLiteral("Bank")));
        ok(ann.createTask(ids[1], errands, QStringLiteral("Letter")));
        // The lists and to-dos were made through the client, so a sync has to bring them into the
        // model's store before a command can find them there.
        blockOn(anns->coordinator().syncNow());
        anns->setSelection(app::Selection::list(errands));
        ASSERT_TRUE(runUntil([&] { return anns->store().tasks(errands).size() == 2; }));
    }

    // The server's copy of each to-do, "-" once it is gone.
    QStringList onServer()
    {
        QStringList out;
        const JSONValue::Array objects = st::items(ann.getIds(QStringLiteral("/tasks"), ids).body, "objects");
        // Walking ids rather than the answer keeps the lines in Bank, Letter order whatever order
        // the server replies in.
        for (const QString& id : ids) {
            QString line = QStringLiteral("-");
            for (const JSONValue& o : objects) {
                // A deleted to-do may still be in the answer with deleted_at set; skipping it
                // leaves the line at "-".
                if (st::at(o, "id").stringValue() != id || st::at(o, "deleted_at").stringValue()) {
                    continue;
                }
                // The marks are added in a fixed order, so a completed and starred Letter reads
                // "Letter done star".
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
        return runUntil([&] { return onServer() == expected; });
    }
};

TEST_F(TaskActionsServer, CommandsAndTheirUndoReachTheServer)
{
    // One done and one open to-do make the first case a mixed selection: toggling completes both,
    // and its undo leaves both open for the cases after it.
    anns->engine().tasks().completeTask(ids[1], true);
    ASSERT_TRUE(serverShows({"Bank", "Letter done"}));
    const QString tomorrow = Store::localDate(QDateTime::currentDateTimeUtc(), 1);

    struct Case {
        const char* what;
        QString selector;
        QVariant value;
        QStringList after;
        QString undoName;
        QStringList undone;
        bool redo;
    };
    // An empty undo name stands for a command that leaves no undo step. Such a case must itself
    // end in plain Bank and Letter, or be followed by one that brings them back, as unassign does
    // after assign.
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
        // Without clearing, a step of an earlier case would make canUndo true for a command that
        // registers none.
        undo.removeAllActions();
        anns->setSelectedTaskIDs(ids);
        QAction sender;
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
        // The redo is followed by another undo, so both ways through end at c.undone.
        if (c.redo) {
            undo.redo();
            ASSERT_TRUE(serverShows(c.after)) << onServer().join(", ").toStdString();
            undo.undo();
            ASSERT_TRUE(serverShows(c.undone)) << onServer().join(", ").toStdString();
        }
        // The next case starts from where this one's undo left off.
    }
}

} // namespace
} // namespace tf::testing
