/*
 * Runs the task list's commands against a local model and checks the stored records, the undo
 * steps, the toasts and the rows the pane draws. The early tests use a few to-dos: the fixture's
 * `select` and `run` perform a command, `settle` moves the test clock past a tick's delay, and
 * `state` turns the records into short lines to compare. The later tests select hundreds, where
 * writes come in slices, so they wait for the store before comparing the drawn rows with a fresh
 * read. Records changed behind the pane's back need `changed` or a drain of events before the pane
 * is used again.
 */
#include "app/tasks/commands/TaskActions.h"

#include "app/shell/AppModel.h"
#include "app/shell/SelectionContents.h"
#include "app/tasks/list/TaskListRow.h"
#include "app/tasks/cells/TaskCell.h"
#include "app/tasks/cells/TaskRowView.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/views/marks/ThemeCheckbox.h"
#include "kit/tables/RowTable.h"
#include "core/model/records/RecordTypes.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "testing/app/TaskActionsFixture.h"
#include "testing/store/TableRows.h"

#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

using namespace std::chrono_literals;
using namespace tf;
using namespace tf::testing;
using app::Selection;

namespace {

class TaskCommands : public TaskActionsFixture {
protected:
    QString groceries;
    QString hardware;
    // The to-dos that `state` reports on, in this order. Tests append to it or replace it, and
    // their expected lines have to follow.
    QStringList ids;

    TaskCommands()
    {
        groceries = list(QStringLiteral("Groceries"));
        // Hardware stays empty, so a to-do found there can only have come from a move.
        hardware = list(QStringLiteral("Hardware"));
        for (const char* title : {"Milk", "Bread", "Eggs"}) {
            ids.append(task(groceries, QString::fromLatin1(title)));
        }
        show(Selection::list(groceries));
    }

    // Lets a tick's delay pass and the writes come in.
    void settle()
    {
        // Time stands still in these tests unless it is advanced, so a tick stays pending until
        // this runs. Draining events afterwards lets the writes that have come due take place.
        clock.advance(1s);
        drainEvents();
    }
    // Each to-do as "title" and its facts, in id order; gone ones as "-".
    QStringList state() const
    {
        QStringList out;
        for (const QString& id : ids) {
            const std::optional<TaskRecord> t = model->store().fetch<TaskRecord>(id);
            // A missing record gives "-" and still takes its place, so the lines stay matched with
            // `ids`.
            if (!t) {
                out.append(QStringLiteral("-"));
                continue;
            }
            QString line = t->title;
            if (t->completed) {
                line += QStringLiteral(" done");
            }
            if (t->starred) {
                line += QStringLiteral(" star");
            }
            if (t->dueDate) {
                line += QStringLiteral(" due ") + *t->dueDate;
            }
            // Hardware is the one list that gets a suffix; a to-do in Groceries shows its title
            // alone.
            if (t->listID == hardware) {
                line += QStringLiteral(" in Hardware");
            }
            if (t->assigneeID) {
                line += QStringLiteral(" for ") + *t->assigneeID;
            }
            // Plain to-dos carry no kind. A link reads "Bread (link)", so a command that turned it
            // into a to-do by mistake would change the line.
            if (!t->isTodo()) {
                line += QStringLiteral(" (") + TaskRecord::rawValue(t->kind()) + QStringLiteral(")");
            }
            out.append(line);
        }
        return out;
    }
};

TEST_F(TaskCommands, EachCommandChangesItsTargetsAndUndoesAsNamed)
{
    // Just before midnight: tomorrow is the next calendar day.
    clock.advance(std::chrono::seconds(clock.now().secsTo(QDateTime::fromString(QStringLiteral("2024-03-04T23:59:30Z"), Qt::ISODate))));
    // `before` prepares the records and runs ahead of the emptying of the undo stack, so its own
    // changes can't pass for the command's step. `after` and `undone` are lines from `state`.
    struct Case {
        const char* what;
        std::function<void()> before;
        QString selector;
        QVariant value;
        QStringList after;
        QString undoName; // empty: nothing to undo
        QStringList undone;
        bool redo;
    };
    const auto none = [] {};
    // The command runs on the first two to-dos, and "Eggs" is in each row to show that an
    // unselected one is left alone. Undoing a date change gives each to-do its own former date,
    // such as 2024-03-01 for Milk and none for Bread. Undoing Complete instead reopens both, even
    // the one that was done before.
    const Case cases[] = {
        {"due tomorrow at midnight", [&] {
             model->engine().tasks().updateTask(ids[0], [](TaskRecord& t) { t.dueDate = QStringLiteral("2024-03-01"); });
         }, "dueTomorrow:", {}, {"Milk due 2024-03-05", "Bread due 2024-03-05", "Eggs"}, "Change Due Date",
            {"Milk due 2024-03-01", "Bread", "Eggs"}, false},
        {"due today", none, "dueToday:", {}, {"Milk due 2024-03-04", "Bread due 2024-03-04", "Eggs"}, "Change Due Date",
            {"Milk", "Bread", "Eggs"}, false},
        {"complete a mixed pair", [&] { model->engine().tasks().completeTask(ids[1], true); }, "toggleCompleted:", {},
            {"Milk done", "Bread done", "Eggs"}, "Complete", {"Milk", "Bread", "Eggs"}, true},
        {"uncomplete", [&] {
             // With both done the toggle turns round and reopens them; with just one done, as in
             // the case above, it completes the pair.
             model->engine().tasks().completeTask(ids[0], true);
             model->engine().tasks().completeTask(ids[1], true);
         }, "toggleCompleted:", {}, {"Milk", "Bread", "Eggs"}, "Uncomplete", {"Milk done", "Bread done", "Eggs"}, true},
        {"star a mixed pair", [&] { model->setStarred({ids[0]}, true); }, "toggleStarred:", {},
            {"Milk star", "Bread star", "Eggs"}, "Star", {"Milk", "Bread", "Eggs"}, true},
        {"remove the date", [&] {
             model->engine().tasks().updateTask(ids[1], [](TaskRecord& t) { t.dueDate = QStringLiteral("2024-03-09"); });
         }, "removeDueDate:", {}, {"Milk", "Bread", "Eggs"}, "Change Due Date", {"Milk", "Bread due 2024-03-09", "Eggs"}, false},
        {"move", none, "moveToList:", hardware, {"Milk in Hardware", "Bread in Hardware", "Eggs"}, "Move",
            {"Milk", "Bread", "Eggs"}, false},
        {"move to their own list", none, "moveToList:", groceries, {"Milk", "Bread", "Eggs"}, "", {}, false},
        {"delete", none, "deleteTasks:", {}, {"-", "-", "Eggs"}, "Delete 2 To-Dos", {"Milk", "Bread", "Eggs"}, false},
        {"assign", none, "assignSelected:", account.userID, {"Milk for u-ann", "Bread for u-ann", "Eggs"}, "", {}, false},
        {"unassign", [&] {
             model->engine().tasks().updateTask(ids[0], [&](TaskRecord& t) { t.assigneeID = account.userID; });
         }, "assignSelected:", {}, {"Milk", "Bread", "Eggs"}, "", {}, false},
        {"turn a link into a to-do", [&] {
             model->engine().tasks().updateTask(ids[1], [](TaskRecord& t) {
                 // A link needs both its kind and its address. Turning it back leaves no undo
                 // step, as the empty name in the expected row says.
                 t.setKind(TaskRecord::Kind::link);
                 t.url = QStringLiteral("https://example.com");
             });
         }, "turnIntoTodos:", {}, {"Milk", "Bread", "Eggs"}, "", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Three new to-dos per case, so the cases don't depend on one another. Those of earlier
        // cases remain in Groceries, but `state` no longer looks at them.
        ids = QStringList{task(groceries, QStringLiteral("Milk")), task(groceries, QStringLiteral("Bread")),
            task(groceries, QStringLiteral("Eggs"))};
        c.before();
        changed();
        undo.removeAllActions();
        select({ids[0], ids[1]});
        // The sender is held in a variable because `run` takes a bare pointer, and the item has to
        // outlive the call.
        auto sender = mainItem(QString(), c.selector, c.value);
        run(c.selector, sender.get());
        settle();
        EXPECT_EQ(state(), c.after);
        EXPECT_EQ(undo.canUndo(), !c.undoName.isEmpty());
        if (c.undoName.isEmpty()) {
            continue;
        }
        EXPECT_EQ(undo.undoActionName(), c.undoName);
        undo.undo();
        settle();
        EXPECT_EQ(state(), c.undone);
        EXPECT_EQ(undo.canRedo(), c.redo);
        if (c.redo) {
            // The step keeps its name in both directions: what was undone as "Complete" is offered
            // for redo as "Complete".
            EXPECT_EQ(undo.redoActionName(), c.undoName);
            undo.redo();
            settle();
            EXPECT_EQ(state(), c.after);
        }
    }
}

TEST_F(TaskCommands, ATickStillPendingCountsAsDone)
{
    select({ids[0]});
    run(QStringLiteral("toggleCompleted:"));
    // The clock hasn't moved, so the tick is waiting and the stored record is not yet done. The
    // second toggle must therefore go by the pending tick; going by the store it would tick again.
    ASSERT_TRUE(model->pendingCompletions().contains(ids[0], clock.now()));
    run(QStringLiteral("toggleCompleted:"));
    // Had the tick survived the second toggle, this is where it would be written and Milk would
    // read "done".
    settle();
    EXPECT_EQ(state(), (QStringList{"Milk", "Bread", "Eggs"})) << "the second toggle took the tick back";
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Uncomplete"));

    // Pages and links alone: nothing happens, nothing is named.
    model->engine().items().setKind(ids[1], TaskRecord::Kind::page);
    changed();
    undo.removeAllActions();
    select({ids[1]});
    run(QStringLiteral("toggleCompleted:"));
    settle();
    // A command that finds no to-do among its targets must not leave an empty step for the user to
    // undo.
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(model->store().fetch<TaskRecord>(ids[1])->completed);
}

TEST_F(TaskCommands, CompleteAndMoveActOnTheTargetsTheyCanRead)
{
    // Among the targets: a done to-do, a page, a vanished id and a row that
    // cannot be read (in a list not shown).
    const QString attic = list(QStringLiteral("Attic"));
    const QString page = task(groceries, QStringLiteral("Plan"));
    model->engine().items().setKind(page, TaskRecord::Kind::page);
    const QString broken = task(attic, QStringLiteral("Broken"));
    model->engine().tasks().completeTask(ids[1], true);
    // Written as plain SQL because the column's normal values are those of a yes or no; the 7
    // makes the row one that can't be turned into a record.
    model->store().write([&](sql::Handle& h) {
        h.execute(QStringLiteral("UPDATE tasks SET completed = 7 WHERE id = ?"), {broken});
    });
    changed();
    ids.append(page);
    // Reads the two columns directly, since a fetch of this row would fail. The list id followed
    // by " 7" shows that neither its list nor its value was touched.
    const auto brokenRow = [&] {
        return model->store().read([&](sql::Handle& h) {
            return *h.scalar(QStringLiteral("SELECT list_id || ' ' || completed FROM tasks WHERE id = ?"), {broken})->text();
        });
    };
    struct Case {
        const char* what;
        QString selector;
        QVariant value;
        QStringList after;
        QStringList undone;
    };
    // Completing passes over the page, while moving takes it along. The second case also depends
    // on the first one's undo having reopened Bread, which was done at the start: after the move
    // it reads "Bread in Hardware" without "done".
    const Case cases[] = {
        {"complete", "toggleCompleted:", {}, {"Milk done", "Bread done", "Eggs", "Plan (page)"},
            {"Milk", "Bread", "Eggs", "Plan (page)"}},
        {"move", "moveToList:", hardware, {"Milk in Hardware", "Bread in Hardware", "Eggs", "Plan in Hardware (page)"},
            {"Milk", "Bread", "Eggs", "Plan (page)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        undo.removeAllActions();
        // The unreadable and the vanished id stand between good ones, so a command that stopped at
        // the first of them would miss Bread and the page.
        select({ids[0], broken, ids[1], QStringLiteral("t-gone"), page});
        auto sender = mainItem(QString(), c.selector, c.value);
        run(c.selector, sender.get());
        settle();
        EXPECT_EQ(state(), c.after);
        EXPECT_EQ(brokenRow(), attic + QStringLiteral(" 7"));
        undo.undo();
        settle();
        EXPECT_EQ(state(), c.undone);
    }
}

TEST_F(TaskCommands, DeletingTellsWhatWentAndLeavesTheSelectionAtOnce)
{
    QSignalSpy toasts(model.get(), &app::AppModel::showToast);
    struct Case {
        const char* what;
        QStringList selected;
        bool breakReads;
        QString toast;
    };
    // A single to-do is named by its title, several are counted. The second case takes the two
    // that the first one left.
    const Case cases[] = {
        {"one", {ids[0]}, false, "Deleted \u201CMilk\u201D"},
        {"several", {ids[1], ids[2]}, false, "Deleted 2 to-dos"},
    };
    for (const Case& c : cases) {
        toasts.clear();
        select(c.selected);
        // Performed directly, with no events run in between, because the next line asks about the
        // selection in this same turn. The toast is looked for only after the drain.
        actions().perform(QStringLiteral("deleteTasks:"), nullptr);
        EXPECT_TRUE(model->selectedTaskIDs().isEmpty()) << c.what << ": before anything else ran";
        drainEvents();
        ASSERT_EQ(toasts.count(), 1) << c.what;
        EXPECT_EQ(toasts.front().at(0).toString(), c.toast) << c.what;
        EXPECT_TRUE(toasts.front().at(1).toBool()) << c.what << ": with Undo";
    }

    // A title that cannot be read.
    const QString jam = task(groceries, QStringLiteral("Jam"));
    changed();
    toasts.clear();
    // Jam is selected while the table is still whole; the table is broken and refilled with just
    // an id afterwards, so only the command meets the title it can't read.
    select({jam});
    model->store().write([&](sql::Handle& h) {
        breakTable(h, QStringLiteral("tasks"));
        h.execute(QStringLiteral("INSERT INTO tasks (id) VALUES (?)"), {jam});
    });
    run(QStringLiteral("deleteTasks:"));
    ASSERT_EQ(toasts.count(), 1);
    // With no title to quote, the toast falls back to the word "to-do".
    EXPECT_EQ(toasts.front().at(0).toString(), QStringLiteral("Deleted \u201Cto-do\u201D"));
}

TEST_F(TaskCommands, DeletingRowsUnderTheMenuKeepsTheSelection)
{
    select({ids[0], ids[1]});
    // The menu is opened on Eggs, outside the selection, so Delete acts on that row and the two
    // selected ones stay both stored and selected.
    withMenu(rowOf(ids[2]), [&](QMenu& menu) { choose(menu, QStringLiteral("Delete")); });
    EXPECT_EQ(model->selectedTaskIDs(), (QStringList{ids[0], ids[1]}));
    EXPECT_EQ(state(), (QStringList{"Milk", "Bread", "-"}));
}

TEST_F(TaskCommands, UndoingADeleteBringsBackOnlyWhatItDeleted)
{
    // Jam and Tea are never selected here. They put foreign entries into the log of deletes: Tea's
    // before the command, Jam's after it.
    const QString jam = task(groceries, QStringLiteral("Jam"));
    const QString tea = task(groceries, QStringLiteral("Tea"));
    changed();
    // Deleted before: its entry lies below ours in the log.
    model->engine().tasks().deleteTask(tea);
    changed();

    // The second of three fails: the loop stops there, with one alert.
    failWrites(model->store(), QStringLiteral("DELETE"), QStringLiteral("tasks"), QStringLiteral("disk full"), ids[1]);
    select({ids[0], ids[1], ids[2]});
    run(QStringLiteral("deleteTasks:"));
    // Milk went before the failure, Bread's delete was refused and Eggs was never tried.
    EXPECT_EQ(state(), (QStringList{"-", "Bread", "Eggs"}));
    EXPECT_EQ(prompter.asked().size(), 1u);
    // The name counts the three that were asked for, although just one was deleted.
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete 3 To-Dos")) << "the step stays";

    // Another window of the same account deletes one meanwhile.
    app::AppModel other(*model, sources());
    // This delete is now the newest in the log. An undo that took back the latest entries, instead
    // of those of its own to-dos, would revive Jam and miss Milk.
    other.engine().tasks().deleteTask(jam);
    drainEvents();

    undo.undo();
    drainEvents();
    EXPECT_EQ(state(), (QStringList{"Milk", "Bread", "Eggs"}));
    EXPECT_FALSE(model->store().fetch<TaskRecord>(jam).has_value()) << "the other window's delete stays";
    EXPECT_FALSE(model->store().fetch<TaskRecord>(tea).has_value()) << "the earlier delete stays";
}

TEST_F(TaskCommands, UndoingAMoveLeavesWhatCameBackAlone)
{
    select({ids[0], ids[1]});
    // The item made here is a temporary that lives until the end of the whole statement, so its
    // pointer is good for the length of the call.
    run(QStringLiteral("moveToList:"), mainItem(QString(), QStringLiteral("moveToList:"), hardware).get());
    ASSERT_EQ(state(), (QStringList{"Milk in Hardware", "Bread in Hardware", "Eggs"}));
    // Milk is dragged back by hand and put first.
    model->engine().tasks().moveTask(ids[0], groceries);
    model->engine().order().reorderTask(ids[0], Placement::top());
    changed();
    // Noted after the move by hand: moving Milk once more would give it a new position, even if
    // the list stayed the same.
    const QString placed = model->store().fetch<TaskRecord>(ids[0])->position;

    // Bread alone is still in Hardware, so it alone is moved back; Milk is already in Groceries
    // and must be skipped.
    undo.undo();
    drainEvents();
    EXPECT_EQ(state(), (QStringList{"Milk", "Bread", "Eggs"}));
    EXPECT_EQ(model->store().fetch<TaskRecord>(ids[0])->position, placed) << "not moved again to the bottom";
    // Positions are compared as text, and a greater one stands lower in the list, so Bread now
    // comes after Eggs.
    EXPECT_GT(model->store().fetch<TaskRecord>(ids[1])->position, model->store().fetch<TaskRecord>(ids[2])->position)
        << "Bread lands at the bottom";
}

TEST_F(TaskCommands, VanishedTargetsAreSkipped)
{
    select({ids[0], ids[1]});
    model->engine().tasks().deleteTask(ids[0]);
    model->engine().tasks().deleteTask(ids[1]);
    changed();
    // The selection was made before the deletes, so the commands below may still be handed ids
    // that have no record. The stack is emptied so that any step found later is theirs.
    undo.removeAllActions();
    for (const char* selector : {"toggleCompleted:", "toggleStarred:", "dueToday:", "deleteTasks:", "turnIntoTodos:"}) {
        run(QString::fromLatin1(selector));
        EXPECT_FALSE(undo.canUndo()) << selector;
    }
    // Separate from the loop because this command needs a sender that names the list to move to.
    run(QStringLiteral("moveToList:"), mainItem(QString(), QStringLiteral("moveToList:"), hardware).get());
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(TaskCommands, SortIsSetOnlyForAList)
{
    auto manual = mainItem(QString(), QStringLiteral("setSort:"), QStringLiteral("manual"));
    show(Selection::smart(SmartList::Today));
    run(QStringLiteral("setSort:"), manual.get());
    // Groceries was the list shown last, so this also rules out that the command falls back to it
    // while a smart list is shown.
    EXPECT_FALSE(model->store().preference(groceries).has_value());
    show(Selection::list(groceries));
    run(QStringLiteral("setSort:"), manual.get());
    ASSERT_TRUE(model->store().preference(groceries).has_value());
    EXPECT_EQ(model->store().preference(groceries)->sort, QStringLiteral("manual"));
    // A change of sorting is a preference and takes no place on the undo stack.
    EXPECT_FALSE(undo.canUndo());
}

// Complete on hundreds of selected to-dos of a long list, and reopening,
// while other to-dos change and a tick of its own lapses: once the pane has
// answered each step, its open rows are those a full read draws, tick
// states included, and the store ends as asked.
TEST_F(TaskCommands, CommandsOnManyDrawWhatAFullReadDrawsAfterEachStep)
{
    // Together with the first three that makes 423 ids, enough to keep the single to-dos at 403 to
    // 405 clear of the selection.
    for (int i = 0; i < 420; ++i) {
        ids.append(task(groceries, QStringLiteral("To-do %1").arg(i)));
    }
    changed();
    settle();
    // Picks every second id: `everyOther(3, 150)` gives the indexes 3, 5 and so on to 301. The
    // last index, `from + 2 * (count - 1)`, has to lie within `ids`.
    const auto everyOther = [&](int from, int count) {
        QStringList picked;
        for (int i = 0; i < count; ++i) {
            picked.append(ids[from + 2 * i]);
        }
        return picked;
    };
    const auto stored = [&](const QStringList& picked, bool completed) {
        // Takes the record without asking whether it exists, so it may be used only for ids that
        // no step deletes.
        return std::all_of(picked.begin(), picked.end(),
            [&](const QString& id) { return model->store().fetch<TaskRecord>(id)->completed == completed; });
    };
    struct Case {
        const char* what;
        std::function<void()> act;
        // Steps that have no later write to wait for keep this default, which lets the wait below
        // end at once.
        std::function<bool()> written = [] { return true; };
    };
    // The steps build on each other and have to stay in this order: the tick must be pending
    // before it can lapse, and the 50 reopened are the first of the 150 completed.
    const Case cases[] = {
        {"a tick left pending", [&] { model->complete({ids[403]}, 10.0); }},
        // Past its lifetime, before the redraw that follows it.
        {"it lapses as another leaves the list",
            [&] {
                clock.advance(3010ms);
                model->engine().tasks().deleteTask(ids[404]);
            }},
        {"Complete on 150",
            [&] {
                select(everyOther(3, 150));
                run(QStringLiteral("toggleCompleted:"));
            }},
        {"one leaves while they are pending", [&] { model->engine().tasks().deleteTask(ids[405]); }},
        {"their delay passes", [&] { settle(); }, [&] { return stored(everyOther(3, 150), true); }},
        {"50 of them reopened", [&] { model->uncomplete(everyOther(3, 50)); }, [&] { return stored(everyOther(3, 50), false); }},
    };
    for (const Case& c : cases) {
        c.act();
        // The writes go on in slices; the pane answers the last of them.
        ASSERT_TRUE(runUntil(c.written)) << c.what;
        drainEvents();
        const app::SelectionContents::Shown read = model->shownTasks();
        const std::vector<app::TaskListRow> open = pane->rowsForOpenTasks(read.open);
        const std::vector<app::TaskListRow>& drawn = pane->drawnRows();
        // The drawn rows begin with the open ones and may go on after them. The size has to be
        // checked first, because the comparison below reads as many drawn rows as there are open
        // ones.
        ASSERT_GE(drawn.size(), open.size()) << c.what;
        EXPECT_TRUE(std::equal(open.begin(), open.end(), drawn.begin())) << c.what;
    }
    const QStringList reopenedIDs = everyOther(3, 50);
    const QSet<QString> reopened(reopenedIDs.begin(), reopenedIDs.end());
    int done = 0;
    for (const QString& id : everyOther(3, 150)) {
        const std::optional<TaskRecord> t = model->store().fetch<TaskRecord>(id);
        ASSERT_TRUE(t) << id.toStdString();
        EXPECT_EQ(t->completed, !reopened.contains(id)) << id.toStdString();
        done += t->completed ? 1 : 0;
    }
    // 150 were completed and 50 of them reopened, which leaves 100.
    EXPECT_EQ(done, 100);
    EXPECT_FALSE(model->store().fetch<TaskRecord>(ids[403])->completed) << "its tick lapsed unwritten";
    // And the rows amended turn after turn are those a full reload draws.
    const std::vector<app::TaskListRow> amended = pane->drawnRows();
    pane->reload();
    EXPECT_TRUE(amended == pane->drawnRows());
}

// Move to List and Delete on a hundred and more selected to-dos of a long
// list, and their undo: once each is stored, the drawn rows are those a
// full read draws, the toast counts what went, and the store ends as asked.
TEST_F(TaskCommands, MovesAndDeletesOnManyDrawWhatAFullReadDraws)
{
    for (int i = 0; i < 300; ++i) {
        ids.append(task(groceries, QStringLiteral("To-do %1").arg(i)));
    }
    changed();
    QSignalSpy toasts(model.get(), &app::AppModel::showToast);
    const auto everyOther = [&](int from, int count) {
        QStringList picked;
        for (int i = 0; i < count; ++i) {
            picked.append(ids[from + 2 * i]);
        }
        return picked;
    };
    // The moved ids have the odd indexes 3 to 241, the deleted ones the even indexes 4 to 222. As
    // the two don't overlap, the undone move can't affect what the delete finds.
    const QStringList moved = everyOther(3, 120);
    const QStringList deleted = everyOther(4, 110);
    const auto inList = [&](const QStringList& picked, const QString& listID) {
        return std::all_of(picked.begin(), picked.end(), [&](const QString& id) {
            const std::optional<TaskRecord> t = model->store().fetch<TaskRecord>(id);
            // A missing record counts as not in the list, so a to-do lost on the way fails the
            // wait instead of being passed over.
            return t && t->listID == listID;
        });
    };
    const auto gone = [&](const QStringList& picked) {
        return std::all_of(picked.begin(), picked.end(), [&](const QString& id) { return !model->store().fetch<TaskRecord>(id); });
    };
    struct Case {
        const char* what;
        std::function<void()> act;
        std::function<bool()> written;
        qsizetype shownOpen;
    };
    // The counts follow from 303 to-dos at the start: 183 after the move, 303 after its undo, 193
    // after the delete, and then as many more as the undo log holds. The log is shorter than the
    // 110 deletes, so the last ones deleted come back.
    const Case cases[] = {
        {"Move 120 to Hardware",
            [&] {
                select(moved);
                // Performed without draining events, so the writes may still be under way when the
                // call returns; `written` is what tells that they are finished.
                actions().perform(QStringLiteral("moveToList:"), mainItem(QString(), QStringLiteral("moveToList:"), hardware).get());
            },
            [&] { return inList(moved, hardware); }, 303 - 120},
        {"undo the move", [&] { undo.undo(); }, [&] { return inList(moved, groceries); }, 303},
        {"Delete 110",
            [&] {
                select(deleted);
                actions().perform(QStringLiteral("deleteTasks:"), nullptr);
                EXPECT_TRUE(model->selectedTaskIDs().isEmpty()) << "at once";
            },
            [&] { return gone(deleted); }, 303 - 110},
        // The undo log keeps the newest deletes alone.
        {"undo the delete", [&] { undo.undo(); },
            [&] { return inList(deleted.mid(110 - Store::undoDepth), groceries); }, 303 - 110 + Store::undoDepth},
    };
    for (const Case& c : cases) {
        c.act();
        ASSERT_TRUE(runUntil(c.written)) << c.what;
        drainEvents();
        const app::SelectionContents::Shown read = model->shownTasks();
        EXPECT_EQ(static_cast<qsizetype>(read.open.size()), c.shownOpen) << c.what;
        const std::vector<app::TaskListRow> open = pane->rowsForOpenTasks(read.open);
        const std::vector<app::TaskListRow>& drawn = pane->drawnRows();
        // Equal sizes can be asked for here, because no to-do in this test is ever completed and
        // the drawn rows are the open ones alone.
        ASSERT_EQ(drawn.size(), open.size()) << c.what;
        EXPECT_TRUE(std::equal(open.begin(), open.end(), drawn.begin())) << c.what;
    }
    // One toast for the four steps: the move and the two undos show none.
    ASSERT_EQ(toasts.count(), 1);
    EXPECT_EQ(toasts.front().at(0).toString(), QStringLiteral("Deleted 110 to-dos"));
    // The ones deleted first have dropped out of the log and stay gone after the undo.
    EXPECT_TRUE(gone(deleted.first(110 - Store::undoDepth)));
    const std::vector<app::TaskListRow> amended = pane->drawnRows();
    pane->reload();
    EXPECT_TRUE(amended == pane->drawnRows());
}

// The command hands the to-dos it read on to the tick, while a redo reads
// its ids afresh: each step leaves pending exactly the to-dos among its
// targets as they are stored then, and writes nothing else.
TEST_F(TaskCommands, CompleteTicksTheToDosAmongItsTargetsAsTheyAreStoredAtEachStep)
{
    model->engine().tasks().updateTask(ids[1], [](TaskRecord& t) {
        t.setKind(TaskRecord::Kind::link);
        t.url = QStringLiteral("https://example.com");
    });
    model->engine().tasks().completeTask(ids[2], true);
    const QString fourth = task(groceries, QStringLiteral("Butter"));
    ids.append(fourth);
    changed();
    // Lists the ids in the order of the container's keys, which is why the expected ids are sorted
    // before they are compared.
    const auto pendingNow = [&] {
        QStringList pending;
        for (const auto& [id, entry] : model->pendingCompletions().entries) {
            pending.append(id);
        }
        return pending;
    };
    // `pending` is checked straight after the step, `after` once the delay has passed and the
    // ticks are written.
    struct Case {
        const char* what;
        std::function<void()> act;
        QStringList pending;
        QStringList after;
    };
    // The first step ticks Milk and also Eggs, which is done already, and passes over the link and
    // the vanished id. That is why the undo reopens Eggs too. Before the redo Milk becomes a link,
    // so the redo has to look at the record again and ticks Eggs alone.
    const Case cases[] = {
        {"Complete on a to-do, a link, a done to-do and one gone",
            [&] {
                select({ids[0], ids[1], ids[2], QStringLiteral("t-gone")});
                run(QStringLiteral("toggleCompleted:"));
            },
            {ids[0], ids[2]}, {"Milk done", "Bread (link)", "Eggs done", "Butter"}},
        {"undo", [&] { undo.undo(); }, {}, {"Milk", "Bread (link)", "Eggs", "Butter"}},
        {"redo after the first became a link",
            [&] {
                model->engine().tasks().updateTask(ids[0], [](TaskRecord& t) {
                    t.setKind(TaskRecord::Kind::link);
                    t.url = QStringLiteral("https://example.org");
                });
                drainEvents();
                undo.redo();
            },
            {ids[2]}, {"Milk (link)", "Bread (link)", "Eggs done", "Butter"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        QStringList expected = c.pending;
        expected.sort();
        EXPECT_EQ(pendingNow(), expected);
        settle();
        // Nothing may be left waiting, or the next step's pending ids would include those of this
        // one.
        EXPECT_TRUE(model->pendingCompletions().isEmpty());
        EXPECT_EQ(state(), c.after);
    }
}

// What a person sees after Complete on hundreds of selected to-dos: the
// rows in view ticked in the very turn of the command, the rows scrolled
// into view while the ticks wait ticked too, and the others left open.
TEST_F(TaskCommands, CompleteOnManyTicksTheRowsInViewAtOnceAndThoseScrolledIn)
{
    for (int i = 0; i < 300; ++i) {
        ids.append(task(groceries, QStringLiteral("To-do %1").arg(i)));
    }
    changed();
    QStringList picked;
    // Every third of the 303, which makes 101 ticked rows with two open ones between neighbours,
    // so any stretch in view holds both kinds.
    for (int i = 0; i < ids.size(); i += 3) {
        picked.append(ids[i]);
    }
    const QSet<QString> ticked(picked.begin(), picked.end());
    select(picked);
    // Each row in view: its to-do and whether its box shows ticked.
    const auto shown = [&] {
        std::map<QString, bool> rows;
        for (const auto& [row, widget] : table().liveRows()) {
            auto* view = qobject_cast<app::TaskRowView*>(widget);
            // The table may keep widgets for rows outside the visible part, so each is tested
            // against it. Row rectangles count from the top of the content, hence the viewport's
            // rectangle is shifted down by the scroll position.
            if (view && table().rectOfRow(row).intersects(table().viewport()->rect().translated(0, table().verticalScrollBar()->value()))) {
                rows[view->cell()->content().task.id] = view->cell()->check()->isChecked();
            }
        }
        return rows;
    };
    const auto expectTicks = [&](const char* when) {
        const std::map<QString, bool> rows = shown();
        // Without a least number of rows the loop below could pass by having nothing to check.
        ASSERT_GT(rows.size(), 4U) << when;
        for (const auto& [id, checked] : rows) {
            EXPECT_EQ(checked, ticked.contains(id)) << when << " " << id.toStdString();
        }
    };
    // Performed without draining events, so the check that follows sees the boxes as they are when
    // the command returns.
    actions().perform(QStringLiteral("toggleCompleted:"), nullptr);
    expectTicks("in the command's turn");
    drainEvents();
    // Brings in rows that were not in view when the command ran. They have to take their tick from
    // the pending ones, as the store doesn't have it yet.
    table().verticalScrollBar()->setValue(table().verticalScrollBar()->maximum() / 2);
    drainEvents();
    expectTicks("scrolled half way while pending");
    EXPECT_FALSE(model->store().fetch<TaskRecord>(picked.back())->completed) << "still waiting out the delay";
    settle();
    // The writes are spread over several turns, so the wait is for the last id picked.
    ASSERT_TRUE(runUntil([&] { return model->store().fetch<TaskRecord>(picked.back())->completed; }));
    drainEvents();
    const std::vector<app::TaskListRow> amended = pane->drawnRows();
    pane->reload();
    EXPECT_TRUE(amended == pane->drawnRows());
}

// Complete on hundreds of a long list's to-dos writes them in runs, each
// amending the drawn rows; what lands between two runs (a change from
// elsewhere, another command, pending ticks of other to-dos) is drawn too,
// and at the end the rows are those a full reload draws.
TEST_F(TaskCommands, CompleteInALongListDrawsWhatLandsBetweenItsRunsAsAFullReloadDoes)
{
    for (int i = 0; i < 900; ++i) {
        ids.append(task(groceries, QStringLiteral("To-do %1").arg(i)));
    }
    changed();
    // `land` makes the change that falls between two runs. It gets the ids picked for this case,
    // whose last ones are still waiting to be written.
    struct Case {
        const char* what;
        std::function<void(const QStringList& picked)> land;
    };
    // The to-dos at 4, 5 and 8 lie below the first index picked, so these changes touch rows that
    // the command itself leaves alone.
    const Case cases[] = {
        {"another to-do renamed",
            [&](const QStringList&) {
                model->engine().tasks().updateTask(ids[4], [](TaskRecord& t) { t.title = QStringLiteral("Renamed"); });
            }},
        {"a waiting one deleted", [&](const QStringList& picked) { model->engine().tasks().deleteTask(picked.back()); }},
        {"other to-dos ticked and waiting", [&](const QStringList&) { model->complete({ids[5], ids[8]}, 60); }},
    };
    // Each case starts one further on and takes every third, so the indexes run 10, 13, 16, then
    // 11, 14, 17, then 12, 15, 18. No to-do is picked twice, and each case begins with open ones.
    int offset = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList picked;
        for (qsizetype i = offset; i < ids.size(); i += 3) {
            picked.append(ids[i]);
        }
        ++offset;
        select(picked);
        actions().perform(QStringLiteral("toggleCompleted:"), nullptr);
        settle();
        ASSERT_TRUE(runUntil([&] { return model->store().fetch<TaskRecord>(picked.front())->completed; }));
        // The first id is stored and one near the end is not, so the change is sure to land in the
        // middle. The last but one is used because the second case deletes the very last.
        ASSERT_FALSE(model->store().fetch<TaskRecord>(picked[picked.size() - 2])->completed) << "the runs have begun, not ended";
        c.land(picked);
        // Once the last but one is written, the runs are at their end, and after the drain the
        // rows can be compared with a reload.
        ASSERT_TRUE(runUntil([&] { return model->store().fetch<TaskRecord>(picked[picked.size() - 2])->completed; }));
        drainEvents();
        const std::vector<app::TaskListRow> amended = pane->drawnRows();
        pane->reload();
        EXPECT_TRUE(amended == pane->drawnRows());
    }
}

} // namespace
