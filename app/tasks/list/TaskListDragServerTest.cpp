/*
 * Drags to-dos in a list pane and checks what each drop leaves in three places: the shared
 * positions on the server, the account's private order of a list, and the rows the pane draws. The
 * base fixture starts the model, the pane and syncing, and reads the server's copies back for
 * comparison. One derived fixture feeds a table of cases through dragData(), validateDrop(),
 * acceptDrop() and dragEnded(), in that order. The other opens a second window over the first
 * model and drags between the two tables with simulated mouse events. Changes travel between
 * model, server and pane with a delay, so results are awaited with runUntil() instead of being
 * read at once.
 */
#include "app/tasks/list/TaskListViewController.h"

#include "app/shell/TaskPasteboard.h"
#include "app/tasks/list/TaskTableView.h"
#include "core/net/SyncCoordinator.h"
#include "core/store/Store.h"
#include "core/sync/OrderEdits.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/TaskEdits.h"
#include "testing/app/ServerWindowsFixture.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace tf::testing {
namespace {

using kit::DropTarget;
using Position = DropTarget::Position;

// Ann's to-do list pane against the stand-in server on 127.0.0.1 in
// development mode, over the real socket, completed to-dos shown.
class TaskListDragServer : public ServerWindowsFixture {
protected:
    void SetUp() override
    {
        // Set before the model and pane are made, so that they start with it. The cases count on
        // completed to-dos having rows of their own below the toggle.
        defaults.setValue(QStringLiteral("showCompleted"), true);
        anns = model(ann, &Clock::system());
        showPane(*anns);
        startSyncing(*anns);
    }

    // A to-do made on the server at `position`, done when asked.
    QString serverTask(const QString& list, const QString& title, const QString& position, bool done = false)
    {
        // Posting straight to the server goes round the local store, so the pane knows nothing of
        // this to-do until a sync has fetched it.
        const QString id = st::newId();
        ok(ann.post(QStringLiteral("/tasks"),
            st::with(st::SyncTestClient::taskBody(id, list, title), {{"position", position}, {"completed", done}})));
        return id;
    }
    // The to-dos a pane shows, by title; only the open ones when asked.
    static QStringList rowTitles(const app::TaskListViewController& pane, bool openOnly = false)
    {
        QStringList titles;
        for (const app::TaskListRow& row : pane.drawnRows()) {
            // The kind is tested before content() is dereferenced, so a row that is not a to-do,
            // such as the completed toggle, is passed over.
            if (row.kind() == app::TaskListRow::Kind::task && !(openOnly && row.content()->task.completed)) {
                titles.append(row.content()->task.title);
            }
        }
        return titles;
    }
    // The server's copies of the to-dos, by id.
    std::map<QString, JSONValue> onServer(const QStringList& ids)
    {
        std::map<QString, JSONValue> out;
        for (const JSONValue& o : st::items(ann.getIds(QStringLiteral("/tasks"), ids).body, "objects")) {
            out[st::textAt(o, "id")] = o;
        }
        return out;
    }
    // The ids in the server's shared order: by position, then id.
    QStringList serverOrder(const QStringList& ids)
    {
        const std::map<QString, JSONValue> tasks = onServer(ids);
        QStringList ordered;
        for (const auto& [id, task] : tasks) {
            ordered.append(id);
        }
        // Positions compare as plain strings, so a1 to a6 come before b00. Falling back to the id
        // gives to-dos with equal positions a fixed order, without which the result could vary.
        std::sort(ordered.begin(), ordered.end(), [&](const QString& a, const QString& b) {
            const QString pa = st::textAt(tasks.at(a), "position");
            const QString pb = st::textAt(tasks.at(b), "position");
            return pa != pb ? pa < pb : a < b;
        });
        return ordered;
    }
    // Gives one "id=position" string for each to-do, in id order because onServer() returns a
    // sorted map. Two calls with the same ids can therefore be compared directly to see whether
    // any position changed.
    QStringList serverPositions(const QStringList& ids)
    {
        QStringList out;
        for (const auto& [id, task] : onServer(ids)) {
            out.append(id + QLatin1Char('=') + st::textAt(task, "position"));
        }
        return out;
    }
    // Ann's own order of the list as the server keeps it; empty without one.
    QStringList serverPrivateOrder(const QString& list)
    {
        for (const JSONValue& p : st::items(ann.get(QStringLiteral("/list_preferences")).body, "objects")) {
            if (st::textAt(p, "list_id") != list) {
                continue;
            }
            QStringList order;
            for (const JSONValue& id : st::items(p, "manual_order")) {
                // An entry that is not a string is kept as an empty one, so a malformed order
                // fails the comparison instead of passing as a shorter list.
                order.append(id.stringValue().value_or(QString()));
            }
            return order;
        }
        return {};
    }
    // Events are drained after the round so that work it queued for the event loop, such as
    // updates to the pane, gets its turn before the test goes on.
    void syncNow()
    {
        blockOn(anns->coordinator().syncNow());
        drainEvents();
    }
};

// Which order a drop wrote: the list's shared order, Ann's own order of a
// list she sorts by hand, the day's order of Today, or none at all.
enum class Ran { shared, privately, today, none };

// Drops of rows dragged inside the table, each case on a list of its own:
// A B C D open and E F done, and X in another list, each titled by its
// letter and the case's number.
class TaskListReorderServer : public TaskListDragServer {
protected:
    using Arrange = std::function<void(const QString& list, const QHash<QString, QString>& ids)>;
    // `proposed` is the target before validateDrop() adjusts it, and `action` is the answer
    // expected from that call. `ran` picks the order that is compared with `order`, and also which
    // of the two stored orders is allowed to change.
    struct Case {
        const char* what;
        // What is shown and how; given the list and the ids by letter.
        Arrange arrange;
        QStringList dragged;
        DropTarget proposed;
        Qt::DropAction action;
        Ran ran;
        // The letters in the written order afterwards: the shared order by
        // position, or Ann's own; none: as it was before the drop.
        QStringList order;
        // The open rows the pane shows afterwards.
        QStringList shown;
    };
    // Read once for each test, so that the cases in it agree on the day.
    const QString today = Store::localDate(QDateTime::currentDateTimeUtc(), 0);
    int made = 0;

    Arrange showList()
    {
        return [this](const QString& list, const QHash<QString, QString>&) {
            anns->setSelection(app::Selection::list(list));
        };
    }
    // Due today for Today and Tomorrow's day for Tomorrow, starred for
    // Starred; that smart list shown.
    Arrange gathered(const QStringList& letters, SmartList smart)
    {
        // The edits are made through Ann's engine, one letter after the other, and reach the
        // server with the sync that run() does next. Nothing is cleaned up between cases, so
        // to-dos stay due or starred; a smart list used twice in one test would also show the
        // earlier case's rows.
        return [this, letters, smart](const QString&, const QHash<QString, QString>& ids) {
            const QString day = smart == SmartList::Tomorrow ? Store::dayAfter(today) : today;
            for (const QString& letter : letters) {
                anns->engine().tasks().updateTask(ids.value(letter), [day, smart](TaskRecord& t) {
                    if (smart == SmartList::Starred) {
                        t.starred = true;
                    } else {
                        t.dueDate = day;
                    }
                });
            }
            anns->setSelection(app::Selection::smart(smart));
        };
    }

    // Plays one case from start to end: makes new lists on the server, arranges the view, takes
    // snapshots, drops, then compares server and pane with what the case expects. New lists keep a
    // sort or an order left by one case out of the next.
    void run(const Case& c)
    {
        SCOPED_TRACE(c.what);
        // Groupings belong to the model and outlive a case, so the one set by the grouped case has
        // to be cleared here.
        anns->setGroupings({});
        const QString list = st::newId();
        const QString elsewhere = st::newId();
        const QString tag = QString::number(++made);
        ok(ann.createList(list, QStringLiteral("Case ") + tag));
        ok(ann.createList(elsewhere, QStringLiteral("Elsewhere ") + tag));
        QHash<QString, QString> ids;
        const QStringList names{"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot"};
        for (int i = 0; i < names.size(); ++i) {
            // A to F get positions a1 to a6, and i >= 4 marks Echo and Foxtrot as done. X gets b00
            // in the other list, which sorts after a6, so the untouched order reads A B C D E F X.
            ids.insert(names[i].left(1), serverTask(list, names[i] + QLatin1Char(' ') + tag,
                                             QStringLiteral("a%1").arg(i + 1), i >= 4));
        }
        ids.insert(QStringLiteral("X"), serverTask(elsewhere, QStringLiteral("Xray ") + tag, QStringLiteral("b00")));
        const QStringList all = ids.values();
        // Looks letters up backwards from ids. An id that is not in the hash gives an empty
        // letter, so a foreign to-do in an order shows up as a mismatch.
        const auto letters = [&](const QStringList& order) {
            QStringList out;
            for (const QString& id : order) {
                out.append(ids.key(id));
            }
            return out;
        };
        const auto shownLetters = [&] {
            QStringList out;
            for (const QString& row : rowTitles(*listPane, true)) {
                out.append(row.left(1));
            }
            return out;
        };
        syncNow();
        // arrange() edits to-dos by id in the local store, and the search case reads D's title
        // there, so all seven must have arrived first.
        ASSERT_TRUE(runUntil([&] { return anns->store().tasks(list).size() == 6 && anns->task(ids.value("X")); }));
        c.arrange(list, ids);
        // Sends what arrange() changed before the snapshots are taken. Otherwise its own writes,
        // such as the new positions that come with starring, could be mistaken for the work of the
        // drop.
        syncNow();
        QStringList dragged;
        for (const QString& letter : c.dragged) {
            dragged.append(ids.value(letter));
        }
        // The pane may not have drawn the arranged view yet. Going on before each dragged to-do
        // has a row would start the drag with some of them left out.
        ASSERT_TRUE(runUntil([&] { return listPane->rowIndexes(dragged).size() == std::size_t(dragged.size()); }));
        const QStringList positionsBefore = serverPositions(all);
        const QStringList privateBefore = serverPrivateOrder(list);
        const auto written = [&] {
            return letters(c.ran == Ran::privately ? serverPrivateOrder(list) : serverOrder(all));
        };
        // Worked out before the drop. An empty `order` stands for whatever the server holds at
        // this moment, which suits the Starred case, where arranging has already moved to-dos.
        const QStringList order = c.order.isEmpty() ? written() : c.order;

        app::TaskTableView& table = *listPane->table();
        std::unique_ptr<QMimeData> data(listPane->dragData(table, listPane->rowIndexes(dragged)));
        ASSERT_NE(data, nullptr);
        // validateDrop() rewrites the target it is given, so it works on a copy, and acceptDrop()
        // then gets the adjusted one. A proposal on row 2, for instance, arrives there as above
        // row 2.
        DropTarget target = c.proposed;
        const Qt::DropAction action = listPane->validateDrop(table, data.get(), true, target);
        EXPECT_EQ(action, c.action);
        if (action != Qt::IgnoreAction) {
            EXPECT_EQ(target.position, Position::above) << "a drop inside the table always goes between rows";
            EXPECT_TRUE(listPane->acceptDrop(table, data.get(), target));
        }
        // Needed after a refused drop as well: dragData() has begun a drag, and the pane holds its
        // rows still until it hears that the drag is over. Without this call the wait for the
        // shown rows could run out on the old order.
        listPane->dragEnded(table);

        // After a refused drop the old order matches at once, so the wait below would prove
        // little. Syncing first gives an unwanted write the chance to reach the server and be
        // noticed.
        if (c.ran == Ran::none) {
            syncNow();
        }
        ASSERT_TRUE(runUntil([&] { return written() == order; })) << written().join(" ").toStdString();
        // Compares whether something changed with whether it should have, so an unexpected write
        // fails just as a missing one does. A day reorder counts here too, because Today and
        // Tomorrow move to-dos in the shared order.
        EXPECT_EQ(serverPositions(all) != positionsBefore, c.ran == Ran::shared || c.ran == Ran::today)
            << "the shared order changes only by a shared or a day reorder";
        EXPECT_EQ(serverPrivateOrder(list) != privateBefore, c.ran == Ran::privately)
            << "Ann's own order changes only in a list she sorts by hand";
        ASSERT_TRUE(runUntil([&] { return shownLetters() == c.shown; })) << shownLetters().join(" ").toStdString();
        EXPECT_TRUE(prompter.asked().empty()) << "nothing failed";
    }
};

TEST_F(TaskListReorderServer, InAListOnlyTheLeadingOpenRowsTakeADropAndTheListsSortPicksTheOrder)
{
    // The sort is stored for each list and set through the engine, so it is synced before the drop
    // like any other edit.
    const auto sorted = [this](const char* sort) -> Arrange {
        return [this, sort](const QString& list, const QHash<QString, QString>&) {
            anns->engine().order().setSort(list, QString::fromLatin1(sort));
            anns->setSelection(app::Selection::list(list));
        };
    };
    // The shared order is read over all seven ids, so X is part of it. The case sorted by hand
    // names just six, because Ann's own order covers the to-dos of that one list.
    const QStringList untouched{"A", "B", "C", "D", "E", "F", "X"};
    // The open rows are 0 to 3, the toggle is 4, and E and F are 5 and 6. A drop at 4 has no open
    // row below it, so the to-dos go to the end of the list: moving A and C gives B D E F A C,
    // behind the completed ones, while the open rows read B D A C.
    const Case cases[] = {
        {"a completed one among them onto the top", showList(), {"B", "D", "E"}, {0, Position::above}, Qt::MoveAction,
            Ran::shared, {"B", "D", "E", "A", "C", "F", "X"}, {"B", "D", "A", "C"}},
        {"just after the leading open rows", showList(), {"A", "C"}, {4, Position::above}, Qt::MoveAction, Ran::shared,
            {"B", "D", "E", "F", "A", "C", "X"}, {"B", "D", "A", "C"}},
        {"on the completed toggle", showList(), {"B"}, {4, Position::on}, Qt::MoveAction, Ran::shared,
            {"A", "C", "D", "E", "F", "B", "X"}, {"A", "C", "D", "B"}},
        {"on a row goes above it", showList(), {"D"}, {2, Position::on}, Qt::MoveAction, Ran::shared,
            {"A", "B", "D", "C", "E", "F", "X"}, {"A", "B", "D", "C"}},
        {"between completed rows", showList(), {"A"}, {6, Position::above}, Qt::IgnoreAction, Ran::none, untouched,
            {"A", "B", "C", "D"}},
        {"a list sorted by hand", sorted("manual"), {"D"}, {0, Position::above}, Qt::MoveAction, Ran::privately,
            {"D", "A", "B", "C", "E", "F"}, {"D", "A", "B", "C"}},
        {"a list sorted by due date", sorted("due"), {"D"}, {0, Position::above}, Qt::IgnoreAction, Ran::none,
            untouched, {"A", "B", "C", "D"}},
        {"a grouped list",
            [this](const QString& list, const QHash<QString, QString>&) {
                // A grouping is keyed by the view it applies to, here "list:" followed by the
                // list's id, so it has to be built once the case's list exists.
                anns->setGroupings({{QStringLiteral("list:") + list, Grouping::tag}});
                anns->setSelection(app::Selection::list(list));
            },
            {"D"}, {0, Position::above}, Qt::IgnoreAction, Ran::none, untouched, {"A", "B", "C", "D"}},
    };
    for (const Case& c : cases) {
        run(c);
    }
}

TEST_F(TaskListReorderServer, OfTheSmartListsOnlyTheDaysTakeADropAndNoSearchDoes)
{
    // Both days show A B X as rows 0 to 2. Dropping X at 0 gives it a position before a1, ahead of
    // everything. Dropping A at 3 puts it behind X's b00, and so also behind C to F, which the
    // view does not show.
    const Case cases[] = {
        {"Today, across two lists", gathered({"A", "B", "X"}, SmartList::Today), {"X"}, {0, Position::above},
            Qt::MoveAction, Ran::today, {"X", "A", "B", "C", "D", "E", "F"}, {"X", "A", "B"}},
        {"Tomorrow, after the last open row", gathered({"A", "B", "X"}, SmartList::Tomorrow), {"A"}, {3, Position::above},
            Qt::MoveAction, Ran::today, {"B", "C", "D", "E", "F", "X", "A"}, {"B", "X", "A"}},
        // Starring places each newly starred to-do itself; the drop adds nothing.
        {"Starred", gathered({"A", "B", "X"}, SmartList::Starred), {"X"}, {0, Position::above}, Qt::IgnoreAction,
            Ran::none, {}, {"B", "A", "X"}},
        {"a search",
            [this](const QString&, const QHash<QString, QString>& ids) {
                // The title carries the case's number, here "Delta 4", which keeps the Deltas of
                // the three earlier cases out of the result.
                anns->setSelection(app::Selection::search(anns->task(ids.value("D"))->title));
            },
            {"D"}, {0, Position::above}, Qt::IgnoreAction, Ran::none, {}, {"D"}},
    };
    for (const Case& c : cases) {
        run(c);
    }
}

// Ann's second window over the same account, its own list pane beside the
// first's.
class TaskListSecondWindowServer : public TaskListDragServer {
protected:
    std::unique_ptr<app::AppModel> second;
    std::unique_ptr<QWidget> secondWindow;
    // Owned by secondWindow as its child widget, so the pointer is dead once that window has been
    // reset.
    app::TaskListViewController* secondPane = nullptr;
    kit::UndoManager secondUndo;

    // Takes things down in the reverse of the order they were built: the window with its pane,
    // then the model the pane uses, then the base with the model that `second` was made from.
    // Member destruction alone would remove secondUndo while the pane still pointed to it.
    void TearDown() override
    {
        secondWindow.reset();
        second.reset();
        TaskListDragServer::TearDown();
    }
    void openSecondWindow()
    {
        app::AppModel::Sources s;
        s.network = [] { return std::unique_ptr<NetworkWatcher>(); };
        s.timeZoneID = [] { return QStringLiteral("UTC"); };
        s.settings = &defaults;
        // Sharing the prompter lets the closing check on asked() cover prompts from this window as
        // well.
        s.prompter = &prompter;
        second = std::make_unique<app::AppModel>(*anns, s);
        secondWindow = std::make_unique<QWidget>();
        app::TaskListViewController::Options options;
        options.deferred = &deferred;
        // A fixed answer, so the pane counts as active whichever window really has the focus.
        options.windowIsActive = [] { return true; };
        options.undo = &secondUndo;
        secondPane = new app::TaskListViewController(*second, options, secondWindow.get());
        auto* layout = new QVBoxLayout(secondWindow.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(secondPane);
        secondWindow->resize(560, 700);
        secondWindow->show();
    }
};

// Rows dragged from the second window's table and dropped on the first's:
// this list's own to-do goes to its bottom, the other list's joins it
// there; both windows and the server agree afterwards.
TEST_F(TaskListSecondWindowServer, ADropFromAnotherWindowsTableLeavesBothListsConsistent)
{
    const QString errands = st::newId(), home = st::newId();
    ok(ann.createList(errands, QStringLiteral("Errands")));
    ok(ann.createList(home, QStringLiteral("Home")));
    const QString bank = serverTask(errands, QStringLiteral("Bank"), QStringLiteral("a1"));
    const QString letter = serverTask(errands, QStringLiteral("Letter"), QStringLiteral("a2"));
    const QString paint = serverTask(home, QStringLiteral("Paint"), QStringLiteral("a1"));
    const QString post = serverTask(home, QStringLiteral("Post"), QStringLiteral("a2"));
    syncNow();
    ASSERT_TRUE(runUntil([&] { return anns->store().tasks(errands).size() == 2 && anns->store().tasks(home).size() == 2; }));
    anns->setSelection(app::Selection::list(errands));
    openSecondWindow();
    second->setSelection(app::Selection::smart(SmartList::All));
    ASSERT_TRUE(runUntil([&] {
        return rowTitles(*listPane) == QStringList{"Bank", "Letter"} && rowTitles(*secondPane).size() == 4;
    })) << rowTitles(*secondPane).join(", ").toStdString();

    // Bank and Post chosen in the second window, then dragged by Post.
    second->setSelectedTaskIDs({bank, post});
    drainEvents();
    app::TaskTableView& from = *secondPane->table();
    // Pressing on a selected row drags the whole selection. If the table had not taken over both
    // rows by now, the drag could carry Post alone.
    ASSERT_EQ(from.selectedRows().size(), 2u);
    QWidget* onto = listPane->table()->viewport();
    Qt::DropAction done = Qt::IgnoreAction;
    // Stays empty unless the runner is called, so a drag that never starts fails the check below
    // instead of matching a default target.
    std::optional<DropTarget> shownWhileOver;
    QStringList carried;
    // QDrag::exec() would block until the platform's own drag loop ended. The runner is handed the
    // QDrag instead and sends the enter and drop events to the other table itself. It captures
    // locals by reference, so it must not be called after this test returns.
    from.setDragRunner([&](QDrag& drag) {
        carried = app::TaskPasteboard::taskIDs(drag.mimeData());
        const QPoint over = listPane->table()->rectOfRow(0).center();
        QDragEnterEvent enter(over, Qt::MoveAction | Qt::CopyAction, drag.mimeData(), Qt::LeftButton, {});
        QApplication::sendEvent(onto, &enter);
        // Read between the two events, while the drag is still over the table.
        shownWhileOver = listPane->table()->dropIndicator();
        QDropEvent drop(QPointF(over), Qt::MoveAction | Qt::CopyAction, drag.mimeData(), Qt::LeftButton, {});
        QApplication::sendEvent(onto, &drop);
        // A drop event carries an action even when nobody accepts it, so acceptance has to be
        // checked before the action means anything.
        done = drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
        return done;
    });
    const std::vector<int> postRows = secondPane->rowIndexes({post});
    ASSERT_EQ(postRows.size(), 1u);
    // Row rectangles are in content coordinates and mouse events in viewport coordinates, so the
    // scroll offset is taken off. With the bar at 0 the two are the same.
    const QPoint press = from.rectOfRow(postRows.front()).center() - QPoint(0, from.verticalScrollBar()->value());
    QTest::mousePress(from.viewport(), Qt::LeftButton, {}, press);
    // Qt's threshold for starting a drag is startDragDistance() from the press. If that is 10, the
    // two moves end 14 and 22 pixels below it, both past the threshold.
    QTest::mouseMove(from.viewport(), press + QPoint(0, QApplication::startDragDistance() + 4));
    QTest::mouseMove(from.viewport(), press + QPoint(0, QApplication::startDragDistance() + 12));
    QTest::mouseRelease(from.viewport(), Qt::LeftButton, {}, press);

    EXPECT_EQ(carried, (QStringList{bank, post})) << "the selection, in row order";
    // Both actions were offered, and copy is the answer because a drag from another window's table
    // counts as outside content, even though the to-dos themselves move.
    EXPECT_EQ(done, Qt::CopyAction);
    EXPECT_EQ(shownWhileOver, (DropTarget{-1, Position::on})) << "the whole table is the target";
    const auto serverLists = [&] {
        QStringList out;
        for (const auto& [id, task] : onServer({bank, letter, paint, post})) {
            out.append(st::textAt(task, "title") + (st::textAt(task, "list_id") == errands ? " in Errands" : " in Home"));
        }
        // onServer() goes by id, and the ids are new in each run, so sorting the text is what
        // makes the comparison repeatable.
        out.sort();
        return out;
    };
    ASSERT_TRUE(runUntil([&] {
        return serverLists() == QStringList{"Bank in Errands", "Letter in Errands", "Paint in Home", "Post in Errands"};
    })) << serverLists().join(", ").toStdString();
    const auto titlesOf = [&](const QStringList& ids) {
        QStringList out;
        for (const QString& id : ids) {
            // A to-do missing from the local store shows as "?" in the failure text instead of
            // being dereferenced.
            out.append(anns->task(id) ? anns->task(id)->title : QStringLiteral("?"));
        }
        return out;
    };
    // Bank began at a1, ahead of Letter at a2, and was dropped over row 0. It still ends up behind
    // Letter, since the row under the pointer does not count for an outside drop.
    EXPECT_EQ(titlesOf(serverOrder({bank, letter, post})), (QStringList{"Letter", "Bank", "Post"}))
        << "both at the bottom, in drag order";
    ASSERT_TRUE(runUntil([&] { return rowTitles(*listPane) == QStringList{"Letter", "Bank", "Post"}; }))
        << rowTitles(*listPane).join(", ").toStdString();
    second->setSelection(app::Selection::list(home));
    ASSERT_TRUE(runUntil([&] { return rowTitles(*secondPane) == QStringList{"Paint"}; }))
        << rowTitles(*secondPane).join(", ").toStdString();
    EXPECT_TRUE(prompter.asked().empty()) << "nothing failed";
}

} // namespace
} // namespace tf::testing
