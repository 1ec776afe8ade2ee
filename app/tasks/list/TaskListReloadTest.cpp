#include "app/tasks/cells/SectionHeaderCell.h"
#include "app/tasks/cells/TaskCell.h"
#include "app/tasks/cells/TaskRowView.h"
#include "app/tasks/cells/TaskTitleLabel.h"
#include "app/tasks/header/ListTitleField.h"
#include "app/views/controls/FieldWell.h"
#include "app/views/controls/FocusField.h"
#include "app/views/Crossfade.h"
#include "app/views/Motion.h"
#include "app/views/controls/ListBackgroundView.h"
#include "app/views/marks/ThemeCheckbox.h"
#include "core/store/Store.h"
#include "core/themes/Theme.h"
#include "testing/app/LargestPaint.h"
#include "testing/app/TaskListFixture.h"
#include "testing/store/StoreTestAccess.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace std::chrono_literals;
using namespace tf;
using namespace tf::testing;
using app::Selection;

namespace {

class TaskListReload : public TaskListFixture {
protected:
    QString groceries = list(QStringLiteral("Groceries"));
    QStringList ids;

    void fill(int count)
    {
        for (int i = 0; i < count; ++i) {
            ids.append(task(groceries, QStringLiteral("To-do %1").arg(i)));
        }
    }
    // Whether a fading picture of the old rows lies over the table.
    bool crossfading() const
    {
        for (QLabel* label : table().viewport()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (label->isVisible() && !label->pixmap().isNull()) {
                return true;
            }
        }
        return false;
    }
    void settle()
    {
        clock.advance(1s);
        drainEvents();
        // The faded pictures go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // What the live row widgets show, in row order, as rows() says it.
    QStringList widgetsShow() const
    {
        QStringList out;
        for (const auto& [row, widget] : table().liveRows()) {
            if (auto* card = qobject_cast<app::TaskRowView*>(widget)) {
                out.append(card->cell()->content().task.title);
            } else if (auto* header = qobject_cast<app::SectionHeaderCell*>(widget)) {
                out.append(QStringLiteral("# ") + header->text());
            } else {
                out.append(QStringLiteral("?"));
            }
        }
        return out;
    }
};

} // namespace

TEST_F(TaskListReload, ChangesAnimateByRowsOrCrossFadeAndASelectionChangeDrawsPlainly)
{
    fill(3);
    const QString other = list(QStringLiteral("Other"));
    task(other, QStringLiteral("Elsewhere"));
    show(Selection::list(groceries));
    settle();
    struct Case {
        const char* what;
        std::function<void()> change;
        bool animates;
        bool crossfades;
    };
    const Case cases[] = {
        {"a new to-do beside the others", [&] { task(groceries, QStringLiteral("New")); }, true, false},
        {"another grouping: no key survives",
            [&] { model->setGroupings({{QStringLiteral("list:") + groceries, Grouping::tag}}); }, false, true},
        {"back to plain rows", [&] { model->setGroupings({}); }, false, true},
        {"another list", [&] { model->setSelection(Selection::list(other)); }, false, false},
        {"in an inactive window",
            [&] {
                windowActive = false;
                task(other, QStringLiteral("Unseen"));
            },
            false, false},
        {"inactive, while the automation watches the motion",
            [&] {
                app::motionWatched = true;
                task(other, QStringLiteral("Watched"));
            },
            true, false},
    };
    for (const Case& c : cases) {
        c.change();
        drainEvents();
        app::motionWatched = false;
        EXPECT_EQ(table().isAnimating(), c.animates) << c.what;
        EXPECT_EQ(crossfading(), c.crossfades) << c.what;
        // The background keeps its colour from list to list: nothing to fade.
        EXPECT_EQ(app::Crossfade::running(pane->background()), nullptr) << c.what;
        settle();
        EXPECT_EQ(widgetsShow(), rows()) << c.what;
    }
}

TEST_F(TaskListReload, TooManyRowsCrossFadeInsteadOfSliding)
{
    fill(500);
    show(Selection::list(groceries));
    settle();
    for (int i = 0; i < 100; ++i) {
        model->engine().tasks().deleteTask(ids[i]);
    }
    drainEvents();
    EXPECT_FALSE(table().isAnimating());
    EXPECT_TRUE(crossfading());
    EXPECT_EQ(table().numberOfRows(), 400);
}

// In a long list a change of one to-do fades over the new rows; the rows in
// view that stay keep their widgets, and every widget shows its row.
TEST_F(TaskListReload, AChangeInALongListCrossFadesAndKeepsTheWidgetsOfRowsThatStay)
{
    fill(420);
    show(Selection::list(groceries));
    settle();
    const auto widgetOf = [&](const QString& title) -> QWidget* {
        for (const auto& [row, widget] : table().liveRows()) {
            auto* card = qobject_cast<app::TaskRowView*>(widget);
            if (card && card->cell()->content().task.title == title) {
                return widget;
            }
        }
        return nullptr;
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* staying;
    };
    const Case cases[] = {
        {"the first to-do completed", [&] { complete(ids[0]); }, "To-do 1"},
        {"a to-do in view deleted", [&] { model->engine().tasks().deleteTask(ids[3]); }, "To-do 2"},
        {"a new to-do at the end", [&] { task(groceries, QStringLiteral("Late")); }, "To-do 1"},
        {"the completed shown", [&] {
             setShowCompleted(true);
             complete(ids[1]);
         }, "To-do 2"},
    };
    for (const Case& c : cases) {
        QWidget* const staying = widgetOf(QString::fromUtf8(c.staying));
        ASSERT_NE(staying, nullptr) << c.what;
        c.change();
        drainEvents();
        EXPECT_TRUE(crossfading()) << c.what;
        EXPECT_EQ(widgetOf(QString::fromUtf8(c.staying)), staying) << c.what;
        settle();
        EXPECT_EQ(widgetsShow(), rows().mid(0, static_cast<qsizetype>(widgetsShow().size()))) << c.what;
        const std::vector<app::TaskListRow> drawn = pane->drawnRows();
        pane->reload();
        EXPECT_TRUE(drawn == pane->drawnRows()) << c.what;
    }
}

// The runs of a command on many to-dos amend a long list a frame apart: one
// fading picture at a time lies over the rows, each edit landing under the
// one still fading, and a change after it has faded fades anew.
TEST_F(TaskListReload, ChangesInALongListWhileItsRowsFadeGoUnderTheFadingPicture)
{
    fill(420);
    show(Selection::list(groceries));
    settle();
    const auto pictures = [&] {
        int shown = 0;
        for (QLabel* label : table().viewport()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            shown += label->isVisible() && !label->pixmap().isNull() ? 1 : 0;
        }
        return shown;
    };
    struct Case {
        const char* what;
        std::chrono::milliseconds after;
        int deleted;
    };
    const Case cases[] = {
        {"the first change", 0ms, 0},
        {"a frame later", 16ms, 5},
        {"two frames later", 16ms, 9},
        {"once the picture has faded", 200ms, 12},
    };
    for (const Case& c : cases) {
        clock.advance(c.after);
        drainEvents();
        model->engine().tasks().deleteTask(ids[c.deleted]);
        drainEvents();
        EXPECT_EQ(pictures(), 1) << c.what;
        EXPECT_FALSE(rows().contains(QStringLiteral("To-do %1").arg(c.deleted))) << c.what;
    }
    settle();
    EXPECT_EQ(pictures(), 0);
    EXPECT_EQ(widgetsShow(), rows().mid(0, static_cast<qsizetype>(widgetsShow().size())));
    const std::vector<app::TaskListRow> drawn = pane->drawnRows();
    pane->reload();
    EXPECT_TRUE(drawn == pane->drawnRows());
}

TEST_F(TaskListReload, AReloadDuringAnAnimationEndsItWithTheNewRows)
{
    fill(3);
    show(Selection::list(groceries));
    settle();
    task(groceries, QStringLiteral("First"));
    drainEvents();
    ASSERT_TRUE(table().isAnimating());
    clock.advance(50ms);
    task(groceries, QStringLiteral("Second"));
    drainEvents();
    settle();
    EXPECT_EQ(widgetsShow(), rows());
    EXPECT_EQ(rows().mid(3), (QStringList{"First", "Second"}));
}

TEST_F(TaskListReload, HeadersOfTheSameTitleStillShowTheirOwnRows)
{
    const QString second = list(QStringLiteral("Groceries"));
    task(groceries, QStringLiteral("Milk"));
    task(second, QStringLiteral("Milk powder"));
    show(Selection::search(QStringLiteral("milk")));
    settle();
    ASSERT_EQ(rows(), (QStringList{"# Groceries", "Milk", "# Groceries", "Milk powder"}));
    task(second, QStringLiteral("Milk chocolate"));
    drainEvents();
    settle();
    EXPECT_EQ(table().numberOfRows(), static_cast<int>(pane->drawnRows().size()));
    EXPECT_EQ(widgetsShow(), rows());
}

TEST_F(TaskListReload, ASelectedToDoThatLeavesTheListLeavesTheSelection)
{
    fill(3);
    const QString other = list(QStringLiteral("Other"));
    show(Selection::list(groceries));
    table().selectRows({1}, false);
    ASSERT_EQ(model->selectedTaskIDs(), QStringList{ids[1]});
    model->engine().tasks().moveTask(ids[1], other);
    drainEvents();
    EXPECT_TRUE(model->selectedTaskIDs().isEmpty());
    EXPECT_TRUE(table().selectedRows().empty());

    // The model's selection shows in the table, and back.
    model->setSelectedTaskIDs({ids[2]});
    drainEvents();
    EXPECT_EQ(table().selectedRows(), std::vector<int>{1});
}

TEST_F(TaskListReload, APendingTickDrawsTheRowsNowAndOnceTheTickHasPassed)
{
    fill(3);
    complete(task(groceries, QStringLiteral("Done before")));
    show(Selection::list(groceries));
    settle();
    ASSERT_EQ(rows(), (QStringList{"To-do 0", "To-do 1", "To-do 2", "toggle 1 hidden"}));
    // What the live row of a to-do shows: its box, and whether the title is
    // struck or being struck.
    const auto drawnAs = [&](const QString& title) -> QString {
        for (const auto& [row, widget] : table().liveRows()) {
            auto* card = qobject_cast<app::TaskRowView*>(widget);
            if (card && card->cell()->content().task.title == title) {
                const app::TaskCell& cell = *card->cell();
                const bool ticked = cell.check()->checkState() == Qt::Checked;
                return QString::fromLatin1(ticked ? "ticked" : "open") + QString::fromLatin1(cell.title()->isPlaying() ? " striking" : "");
            }
        }
        return QStringLiteral("not drawn");
    };

    // A tick: its row alone draws ticked at once, in its place.
    model->tapCompletion(*model->store().fetch<TaskRecord>(ids[1]), model->completionDelay());
    drainEvents();
    EXPECT_EQ(drawnAs(QStringLiteral("To-do 1")), QStringLiteral("ticked striking")) << "at once";
    EXPECT_EQ(drawnAs(QStringLiteral("To-do 0")), QStringLiteral("open"));
    EXPECT_EQ(drawnAs(QStringLiteral("To-do 2")), QStringLiteral("open"));
    EXPECT_EQ(rows(), (QStringList{"To-do 0", "To-do 1", "To-do 2", "toggle 1 hidden"}));

    // Once the delay has passed it is stored and leaves the open rows,
    // never drawn open on the way, whatever the pane is told first.
    QStringList drawnOnTheWay;
    const auto note = [&] { drawnOnTheWay.append(drawnAs(QStringLiteral("To-do 1"))); };
    const QMetaObject::Connection ends = QObject::connect(model.get(), &app::AppModel::pendingCompletionsDidChange, note);
    const QMetaObject::Connection changes = QObject::connect(model.get(), &app::AppModel::storeDidChange, note);
    clock.advance(600ms);
    ASSERT_TRUE(runUntil([&] { return model->store().fetch<TaskRecord>(ids[1])->completed; }));
    drainEvents();
    settle();
    QObject::disconnect(ends);
    QObject::disconnect(changes);
    EXPECT_FALSE(drawnOnTheWay.isEmpty());
    EXPECT_FALSE(drawnOnTheWay.contains(QStringLiteral("open"))) << drawnOnTheWay.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(rows(), (QStringList{"To-do 0", "To-do 2", "toggle 2 hidden"}));
    EXPECT_EQ(widgetsShow().mid(0, 2), (QStringList{"To-do 0", "To-do 2"}));
    EXPECT_EQ(drawnAs(QStringLiteral("To-do 1")), QStringLiteral("not drawn"));
    EXPECT_TRUE(model->pendingCompletions().isEmpty());

    // A pending tick that is never written draws ticked until it has
    // passed (3 s), and open again from the redraw after it.
    model->complete({ids[2]}, 10.0);
    drainEvents();
    EXPECT_EQ(drawnAs(QStringLiteral("To-do 2")), QStringLiteral("ticked striking"));
    clock.advance(3s);
    drainEvents();
    EXPECT_TRUE(drawnAs(QStringLiteral("To-do 2")).startsWith(QStringLiteral("ticked"))) << "not before 3.05 s";
    clock.advance(60ms);
    drainEvents();
    EXPECT_EQ(drawnAs(QStringLiteral("To-do 2")), QStringLiteral("open"));
    EXPECT_EQ(rows(), (QStringList{"To-do 0", "To-do 2", "toggle 2 hidden"}));
}

TEST_F(TaskListReload, AJustStarredRowStaysInPlaceWhileItsStarDraws)
{
    fill(3);
    show(Selection::list(groceries));
    settle();
    const QString top = pane->drawnRows().front().content()->task.position;
    // Starred and moved to the top in one change.
    model->setStarred({ids[2]}, true);
    model->engine().tasks().updateTask(ids[2], [&](TaskRecord& t) { t.position = QStringLiteral("0") + top; });
    drainEvents();
    EXPECT_EQ(rows(), (QStringList{"To-do 0", "To-do 1", "To-do 2"})) << "held";
    EXPECT_TRUE(pane->drawnRows()[2].content()->task.starred) << "drawn starred in place";
    EXPECT_TRUE(pane->heldStarStart().has_value());
    clock.advance(200ms);
    drainEvents();
    EXPECT_EQ(rows(), (QStringList{"To-do 2", "To-do 0", "To-do 1"})) << "released";
    EXPECT_FALSE(pane->heldStarStart().has_value());

    // With reduced motion it moves at once.
    reduced = true;
    model->setStarred({ids[1]}, true);
    model->engine().tasks().updateTask(ids[1], [&](TaskRecord& t) { t.position = QStringLiteral("00") + top; });
    drainEvents();
    EXPECT_EQ(rows().front(), QStringLiteral("To-do 1"));
}

TEST_F(TaskListReload, EditsOfSomeToDosRedrawThemAndMovesReorder)
{
    fill(3);
    show(Selection::list(groceries));
    settle();
    const QString last = pane->drawnRows().back().content()->task.position;
    struct Case {
        const char* what;
        std::function<void()> edit;
        QStringList rows;
    };
    const Case cases[] = {
        {"a renamed to-do", [&] { model->engine().tasks().updateTask(ids[1], [](TaskRecord& t) { t.title = QStringLiteral("Renamed"); }); },
            {"To-do 0", "Renamed", "To-do 2"}},
        {"a starred one stays", [&] { model->engine().tasks().updateTask(ids[0], [](TaskRecord& t) { t.starred = true; }); },
            {"To-do 0", "Renamed", "To-do 2"}},
        {"one moved to the end", [&] { model->engine().tasks().updateTask(ids[0], [&](TaskRecord& t) { t.position = last + QStringLiteral("z"); }); },
            {"Renamed", "To-do 2", "To-do 0"}},
        {"one ticked", [&] { model->engine().tasks().completeTask(ids[2], true); }, {"Renamed", "To-do 0", "toggle 1 hidden"}},
        {"one deleted", [&] { model->engine().tasks().deleteTask(ids[1]); }, {"To-do 0", "toggle 1 hidden"}},
    };
    for (const Case& c : cases) {
        c.edit();
        drainEvents();
        settle();
        EXPECT_EQ(rows(), c.rows) << c.what;
        QStringList tasks = rows();
        tasks.removeIf([](const QString& r) { return r.startsWith(QStringLiteral("toggle")); });
        EXPECT_EQ(widgetsShow().mid(0, tasks.size()), tasks) << c.what;
    }
    EXPECT_TRUE(pane->drawnRows().front().content()->task.starred);
}

// The rows a store change of to-dos amends are the rows a full read draws,
// in a plain list, one grouped by tag, one sorted by title and one with its
// completed to-dos hidden.
TEST_F(TaskListReload, RowsAmendedFromAChangeEqualAFullRead)
{
    QString milk = task(groceries, QStringLiteral("Milk #dairy"));
    const QString bread = task(groceries, QStringLiteral("Bread"));
    const QString eggs = task(groceries, QStringLiteral("Eggs #dairy"));
    const auto tasks = [&] { return &model->engine().tasks(); };
    struct Edit {
        const char* what;
        std::function<void()> edit;
    };
    const Edit edits[] = {
        {"a rename in place", [&] { tasks()->updateTask(bread, [](TaskRecord& t) { t.title = QStringLiteral("Rye bread"); }); }},
        {"a new tag", [&] { tasks()->updateTask(bread, [](TaskRecord& t) { t.title = QStringLiteral("Rye bread #bakery"); }); }},
        {"a rename that sorts elsewhere", [&] { tasks()->updateTask(milk, [](TaskRecord& t) { t.title = QStringLiteral("Almond milk #dairy"); }); }},
        {"a star", [&] { tasks()->updateTask(eggs, [](TaskRecord& t) { t.starred = true; }); }},
        {"a completion", [&] { complete(eggs); }},
        {"a reopening", [&] { tasks()->completeTask(eggs, false); }},
        {"a new to-do", [&] { task(groceries, QStringLiteral("Butter #dairy")); }},
        {"a deletion", [&] { tasks()->deleteTask(milk); }},
    };
    struct Setup {
        const char* what;
        std::function<void()> apply;
    };
    const Setup setups[] = {
        {"plain", [] {}},
        {"grouped by tag", [&] { model->setGroupings({{QStringLiteral("list:") + groceries, Grouping::tag}}); }},
        {"sorted by title",
            [&] {
                model->setGroupings({});
                model->engine().order().setSort(groceries, QStringLiteral("alpha"));
            }},
        {"completed hidden",
            [&] {
                setShowCompleted(false);
                pane->reload();
            }},
    };
    setShowCompleted(true);
    show(Selection::list(groceries));
    for (const Setup& setup : setups) {
        setup.apply();
        drainEvents();
        for (const Edit& e : edits) {
            e.edit();
            drainEvents();
            const std::vector<app::TaskListRow> amended = pane->drawnRows();
            const QStringList shown = rows();
            pane->reload();
            EXPECT_TRUE(amended == pane->drawnRows()) << setup.what << ", " << e.what;
            EXPECT_EQ(shown, rows()) << setup.what << ", " << e.what;
        }
        milk = task(groceries, QStringLiteral("Milk #dairy"));
        drainEvents();
    }
}

// Lists chosen one after another within a turn: once it settles, the pane
// shows the last list's rows in that list's own order, and the filter bar
// counts that list's to-dos, as when it is chosen alone.
TEST_F(TaskListReload, ListsChosenInQuickSuccessionShowTheLastInItsOwnOrderAndCounts)
{
    task(groceries, QStringLiteral("Milk #dairy"));
    task(groceries, QStringLiteral("Bread"));
    task(groceries, QStringLiteral("Eggs #dairy"));
    model->engine().order().setSort(groceries, QStringLiteral("alpha"));
    const QString garden = list(QStringLiteral("Garden"));
    task(garden, QStringLiteral("Weed #beds"));
    task(garden, QStringLiteral("Mow"));
    task(garden, QStringLiteral("Prune #beds"));
    const auto pills = [&] { return pane->filterBarFacts().value(QStringLiteral("pills")).toArray(); };
    show(Selection::list(garden));
    const QStringList gardenRows = rows();
    const QJsonArray gardenPills = pills();
    show(Selection::list(groceries));
    const QStringList groceryRows = rows();
    const QJsonArray groceryPills = pills();
    ASSERT_EQ(groceryRows, (QStringList{"Bread", "Eggs #dairy", "Milk #dairy"}));
    ASSERT_NE(gardenRows, groceryRows);
    ASSERT_FALSE(groceryPills.isEmpty());
    ASSERT_NE(gardenPills, groceryPills);

    struct Case {
        const char* what;
        std::vector<QString> chosen;
    };
    const Case cases[] = {
        {"away and back", {garden, groceries}},
        {"back and forth twice", {garden, groceries, garden, groceries}},
        {"ending on the other list", {garden, groceries, garden}},
        {"the same list twice", {garden, garden}},
    };
    for (const Case& c : cases) {
        for (const QString& id : c.chosen) {
            model->setSelection(Selection::list(id));
        }
        drainEvents();
        const bool groceriesLast = c.chosen.back() == groceries;
        EXPECT_EQ(rows(), groceriesLast ? groceryRows : gardenRows) << c.what;
        EXPECT_EQ(widgetsShow(), rows()) << c.what;
        EXPECT_EQ(pills(), groceriesLast ? groceryPills : gardenPills) << c.what;
    }
}

// Changes of many to-dos in one store turn, some of them selected: the rows
// are those of a full read, the selection keeps exactly the selected to-dos
// still shown (in their own rows), and every live cell shows its row's
// to-do as it is now, selected or not.
TEST_F(TaskListReload, ManyToDosChangedAtOnceKeepTheSelectionAndRedrawTheirCells)
{
    fill(30);
    const QString other = list(QStringLiteral("Other"));
    setShowCompleted(false);
    show(Selection::list(groceries));
    settle();
    QStringList picked;
    for (int i = 0; i < 30; i += 2) {
        picked.append(ids[i]);
    }
    const QSet<QString> selected(picked.begin(), picked.end());
    model->setSelectedTaskIDs(picked);
    drainEvents();
    const auto tasks = [&] { return &model->engine().tasks(); };
    const auto each = [&](int from, int to, const std::function<void(const QString&)>& edit) {
        for (int i = from; i < to; ++i) {
            edit(ids[i]);
        }
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        // To-dos whose drawn tick is pending afterwards.
        QStringList pending;
    };
    const QStringList ticked = ids.mid(10, 12);
    const Case cases[] = {
        {"twelve renamed in place",
            [&] { each(0, 12, [&](const QString& id) { tasks()->updateTask(id, [](TaskRecord& t) { t.title += QStringLiteral(" (renamed)"); }); }); },
            {}},
        {"ten new ones at the top",
            [&] {
                TaskEdits::NewTask atTop;
                atTop.atTop = true;
                for (int i = 0; i < 10; ++i) {
                    ids.append(tasks()->createTask(groceries, QStringLiteral("New %1").arg(i), atTop).id);
                }
            },
            {}},
        {"twelve ticks pending", [&] { model->complete(ticked, model->completionDelay()); }, ticked},
        {"the ticks written", [&] { clock.advance(1s); }, {}},
        {"nine moved away", [&] { each(22, 31, [&](const QString& id) { tasks()->moveTask(id, other); }); }, {}},
        {"ten deleted, others renamed",
            [&] {
                each(0, 10, [&](const QString& id) { tasks()->deleteTask(id); });
                each(31, 40, [&](const QString& id) { tasks()->updateTask(id, [](TaskRecord& t) { t.title += QStringLiteral("!"); }); });
            },
            {}},
    };
    for (const Case& c : cases) {
        c.change();
        drainEvents();
        if (c.pending.isEmpty()) {
            settle();
        }
        // The amended rows are those of a full read.
        const std::vector<app::TaskListRow> amended = pane->drawnRows();
        const QStringList shown = rows();
        pane->reload();
        EXPECT_TRUE(amended == pane->drawnRows()) << c.what;
        EXPECT_EQ(shown, rows()) << c.what;
        QStringList expected;
        QStringList completing;
        for (const app::TaskListRow& row : pane->drawnRows()) {
            if (const TaskRowContent* content = row.content()) {
                if (selected.contains(content->task.id)) {
                    expected.append(content->task.id);
                }
                if (content->state.completing) {
                    completing.append(content->task.id);
                }
            }
        }
        EXPECT_EQ(model->selectedTaskIDs(), expected) << c.what;
        EXPECT_EQ(pane->tableSelectedTaskIDs(), expected) << c.what;
        EXPECT_EQ(completing, c.pending) << c.what;
        int cells = 0;
        for (const auto& [row, widget] : table().liveRows()) {
            const auto* card = qobject_cast<app::TaskRowView*>(widget);
            const TaskRowContent* content = pane->drawnRows()[static_cast<std::size_t>(row)].content();
            if (!card || !content) {
                continue;
            }
            ++cells;
            EXPECT_EQ(card->cell()->content().task.title, content->task.title) << c.what << ", row " << row;
            EXPECT_EQ(card->rowSelected(), selected.contains(content->task.id)) << c.what << ", row " << row;
            EXPECT_EQ(card->cell()->check()->checkState() == Qt::Checked, content->state.checked) << c.what << ", row " << row;
        }
        EXPECT_GT(cells, 8) << c.what;
    }
}

// A long plain list takes a change of some of its to-dos as an edit at
// their places, turn after turn: after each change the rows are those a
// full read gives (the open ones made afresh, contents and tick states
// included), the selection keeps exactly the selected to-dos still shown,
// and every live cell shows its row's to-do as it is now.
TEST_F(TaskListReload, ALongListEditedWhereItsToDosChangedDrawsWhatAFullReadDraws)
{
    fill(420);
    const QString other = list(QStringLiteral("Other"));
    for (int i = 0; i < 3; ++i) {
        complete(task(groceries, QStringLiteral("Done %1").arg(i)));
    }
    const auto tasks = [&] { return &model->engine().tasks(); };
    // Each round changes to-dos of its own.
    int base = 0;
    const auto id = [&](int i) { return ids[base + i]; };
    const auto position = [&](int i) { return model->store().fetch<TaskRecord>(id(i))->position; };
    struct Case {
        const char* what;
        std::function<void()> change;
        // Whether a tick is left pending (the clock stays).
        bool pending = false;
    };
    const Case cases[] = {
        {"a rename in view", [&] { tasks()->updateTask(id(2), [](TaskRecord& t) { t.title += QStringLiteral(" (renamed)"); }); }},
        {"one moved below the next",
            [&] {
                const QString below = position(4) + QStringLiteral("m");
                tasks()->updateTask(id(3), [&](TaskRecord& t) { t.position = below; });
            }},
        {"one ticked", [&] { complete(id(5)); }},
        {"a tick pending", [&] { model->complete({id(6)}, model->completionDelay()); }, true},
        {"the tick written", [&] { clock.advance(1s); }},
        {"one reopened", [&] { tasks()->completeTask(id(5), false); }},
        {"new ones at the top",
            [&] {
                TaskEdits::NewTask atTop;
                atTop.atTop = true;
                for (int i = 0; i < 3; ++i) {
                    tasks()->createTask(groceries, QStringLiteral("New %1").arg(i), atTop);
                }
            }},
        {"one deleted", [&] { tasks()->deleteTask(id(7)); }},
        {"one moved away", [&] { tasks()->moveTask(id(8), other); }},
        {"one moved back", [&] { tasks()->moveTask(id(8), groceries); }},
        {"seventy renamed and ten ticked at once",
            [&] {
                for (int i = 20; i < 90; ++i) {
                    tasks()->updateTask(id(i), [](TaskRecord& t) { t.title += QStringLiteral("!"); });
                }
                clock.advance(1s);
                for (int i = 90; i < 100; ++i) {
                    tasks()->completeTask(id(i), true);
                }
            }},
    };
    show(Selection::list(groceries));
    for (const bool listed : {false, true}) {
        setShowCompleted(listed);
        pane->reload();
        settle();
        const QStringList picked{id(1), id(5), id(7), id(9), id(25), id(95)};
        QSet<QString> selected(picked.begin(), picked.end());
        model->setSelectedTaskIDs(picked);
        drainEvents();
        for (const Case& c : cases) {
            c.change();
            drainEvents();
            if (!c.pending) {
                settle();
            }
            const std::string what = std::string(listed ? "listed, " : "hidden, ") + c.what;
            const app::SelectionContents::Shown read = model->shownTasks();
            const std::vector<app::TaskListRow>& drawn = pane->drawnRows();
            const std::vector<app::TaskListRow> open = pane->rowsForOpenTasks(read.open);
            ASSERT_GE(drawn.size(), open.size()) << what;
            EXPECT_TRUE(std::equal(open.begin(), open.end(), drawn.begin())) << what;
            QStringList expected;
            for (const TaskRecord& t : read.open) {
                expected.append(t.title);
            }
            expected.append(QStringLiteral("toggle %1 %2").arg(read.done.size()).arg(listed ? "shown" : "hidden"));
            for (const TaskRecord& t : listed ? read.done : std::vector<TaskRecord>()) {
                expected.append(t.title + QStringLiteral(" (done)"));
            }
            EXPECT_EQ(rows(), expected) << what;
            EXPECT_EQ(table().numberOfRows(), static_cast<int>(drawn.size())) << what;

            QStringList stillSelected;
            for (const app::TaskListRow& row : drawn) {
                if (row.content() && selected.contains(row.content()->task.id)) {
                    stillSelected.append(row.content()->task.id);
                }
            }
            EXPECT_EQ(model->selectedTaskIDs(), stillSelected) << what;
            EXPECT_EQ(pane->tableSelectedTaskIDs(), stillSelected) << what;
            // One that left the rows stays unselected when it comes back.
            selected = QSet<QString>(stillSelected.begin(), stillSelected.end());
            int cells = 0;
            for (const auto& [row, widget] : table().liveRows()) {
                const auto* card = qobject_cast<app::TaskRowView*>(widget);
                const TaskRowContent* content = drawn[static_cast<std::size_t>(row)].content();
                if (!card || !content) {
                    continue;
                }
                ++cells;
                EXPECT_EQ(card->cell()->content().task.title, content->task.title) << what << ", row " << row;
                EXPECT_EQ(card->rowSelected(), selected.contains(content->task.id)) << what << ", row " << row;
                EXPECT_EQ(card->cell()->check()->checkState() == Qt::Checked, content->state.checked) << what << ", row " << row;
            }
            EXPECT_GT(cells, 8) << what;
        }
        // And the rows as amended turn after turn are those of a full read.
        const std::vector<app::TaskListRow> amended = pane->drawnRows();
        pane->reload();
        EXPECT_TRUE(amended == pane->drawnRows()) << (listed ? "listed" : "hidden");
        base = 200;
    }
}

// A plain list's rows draw days, not minutes: the minute clock redraws them
// without a read of the store, unless the day they were drawn for is over,
// and a change of the same turn is drawn as it would be without the tick.
// Other selections read afresh.
// The header's look follows the palette alone: a change of records that
// leaves the palette as it was leaves the add field's well as drawn, one
// that moves the palette (a theme chosen on another device) draws the pane
// anew in the new theme.
TEST_F(TaskListReload, TheHeaderIsDrawnAgainWhenItsPaletteMoves)
{
    fill(3);
    show(Selection::list(groceries));
    settle();
    LargestPaint well(pane->addWell());
    model->store().writeFromServer([&](sql::Handle& h) {
        h.execute(QStringLiteral("UPDATE lists SET title = 'Food', revision = revision + 1 WHERE id = '%1'").arg(groceries));
    });
    changed();
    settle();
    EXPECT_EQ(pane->titleLabel()->text(), QStringLiteral("Food"));
    EXPECT_EQ(well.take(), 0) << "a renamed list";

    const Theme& other = Theme::all().back();
    ASSERT_FALSE(pane->background()->theme() == other);
    putSetting(*model, QStringLiteral("theme"), other.name);
    settle();
    EXPECT_TRUE(pane->background()->theme() == other);
    EXPECT_GT(well.take(), 0) << "a theme chosen elsewhere";
}

// Light or dark alone redraws the rows drawn in the new colours; a to-do
// added in the same post is read with it.
TEST_F(TaskListReload, AToDoAddedBesideTheAppearanceIsReadWithIt)
{
    fill(2);
    show(Selection::list(groceries));
    settle();
    putSetting(*model, QStringLiteral("appearance"), QStringLiteral("dark"));
    settle();
    EXPECT_EQ(widgetsShow(), QStringList({"To-do 0", "To-do 1"}));
    for (const auto& [row, widget] : table().liveRows()) {
        const auto* card = qobject_cast<app::TaskRowView*>(widget);
        ASSERT_NE(card, nullptr) << row;
        EXPECT_EQ(card->cell()->drawnTheme(), model->palette().drawnKey()) << row;
    }

    SettingRecord light = makeSetting(QStringLiteral("s-appearance"), account.userID);
    light.key = QStringLiteral("appearance");
    light.value = QStringLiteral("light");
    model->store().write([&](sql::Handle& h) { RowCoding::update(h, light); });
    task(groceries, QStringLiteral("To-do 2"));
    settle();
    EXPECT_EQ(widgetsShow(), QStringList({"To-do 0", "To-do 1", "To-do 2"}));
    EXPECT_FALSE(model->palette().colors.dark);
}

// Light or dark alone cannot change an invitation: the one read last is
// shown without a read of the memberships. One that comes or is answered in
// the same post as the appearance shows as it is now.
TEST_F(TaskListReload, AnInvitationChangedBesideTheAppearanceShowsAsItIsNow)
{
    const QString trip = list(QStringLiteral("Trip"));
    task(trip, QStringLiteral("Pack"));
    MembershipRecord membership = makeMembership(QStringLiteral("m-trip"), account.userID, trip);
    const auto putLook = [&](sql::Handle& h, bool dark) {
        SettingRecord look = makeSetting(QStringLiteral("s-appearance"), account.userID);
        look.key = QStringLiteral("appearance");
        look.value = dark ? QStringLiteral("dark") : QStringLiteral("light");
        if (!RowCoding::update(h, look)) {
            RowCoding::insert(h, look);
        }
    };
    const auto putStatus = [&](sql::Handle& h, const char* status) {
        membership.status = QString::fromLatin1(status);
        ++membership.revision;
        if (!RowCoding::update(h, membership)) {
            RowCoding::insert(h, membership);
        }
    };
    struct Case {
        const char* what;
        // The membership's status written with the look, or none.
        const char* status;
        bool invited;
    };
    const Case cases[] = {
        {"invited beside the look", "pending", true},
        {"the look alone", nullptr, true},
        {"accepted beside the look", "accepted", false},
        {"the look alone after", nullptr, false},
        {"invited again beside the look", "pending", true},
    };
    show(Selection::list(trip));
    settle();
    ASSERT_EQ(rows(), QStringList({"Pack"}));
    // Reads of the user's memberships still to be answered.
    QStringList membershipReads;
    StoreTestAccess::setStatementTimer(model->store(), [&](std::chrono::nanoseconds, QByteArrayView sql) {
        const QString text = QString::fromUtf8(sql);
        if (text.contains(QStringLiteral("list_memberships")) && text.contains(QStringLiteral("<> 'accepted'"))) {
            membershipReads.append(text);
        }
    });
    bool dark = false;
    for (const Case& c : cases) {
        dark = !dark;
        membershipReads.clear();
        model->store().write([&](sql::Handle& h) {
            putLook(h, dark);
            if (c.status) {
                putStatus(h, c.status);
            }
        });
        settle();
        EXPECT_EQ(model->palette().colors.dark, dark) << c.what;
        const QStringList shown = rows();
        EXPECT_EQ(shown.size() == 1 && shown.front().startsWith(QStringLiteral("invite:")), c.invited) << c.what;
        EXPECT_EQ(shown.contains(QStringLiteral("Pack")), !c.invited) << c.what;
        EXPECT_EQ(pane->addField()->isHidden(), c.invited) << c.what;
        if (!c.status) {
            EXPECT_TRUE(membershipReads.isEmpty()) << c.what << ": " << membershipReads.join(QStringLiteral("; ")).toStdString();
        }
    }
    StoreTestAccess::setStatementTimer(model->store(), {});
}

TEST_F(TaskListReload, TheMinuteClockRereadsAListOnlyWhenItsDayIsOver)
{
    fill(6);
    model->engine().tasks().updateTask(ids[1], [](TaskRecord& t) { t.dueDate = QStringLiteral("2024-03-04"); });
    const auto dueOf = [&](const QString& id) -> QString {
        for (const app::TaskListRow& row : pane->drawnRows()) {
            if (row.content() && row.content()->task.id == id) {
                return row.content()->dueText().value_or(QString());
            }
        }
        return QStringLiteral("not drawn");
    };
    // Statements the pane runs while it answers a post.
    int reads = 0;
    bool answering = false;
    StoreTestAccess::setStatementTimer(
        model->store(), [&](std::chrono::nanoseconds, QByteArrayView) { reads += answering ? 1 : 0; });
    model->setRedrawProbe([&](bool started) { answering = started; });
    const auto toNextTick = [&] { clock.advance(Clock::Duration(clock.now().msecsTo(app::AppModel::firstTick(clock.now())))); };
    struct Case {
        const char* what;
        std::function<void()> before;
        std::function<void()> sameTurn;
        std::function<void()> tick;
        bool read;
        const char* renamed = nullptr;
        bool dueMoves = false;
    };
    const auto nothing = [] {};
    const Case cases[] = {
        {"the clock alone", nothing, nothing, toNextTick, false},
        {"a rename in the tick's turn", nothing,
            [&] { model->engine().tasks().updateTask(ids[2], [](TaskRecord& t) { t.title = QStringLiteral("Renamed"); }); },
            toNextTick, true, "Renamed"},
        // Today's to-do is then due yesterday.
        {"the day over", nothing, nothing, [&] { clock.advance(12h); }, true, nullptr, true},
        {"a smart list", [&] { show(Selection::smart(SmartList::All)); }, nothing, toNextTick, true},
    };
    show(Selection::list(groceries));
    for (const Case& c : cases) {
        c.before();
        settle();
        const QString dueBefore = dueOf(ids[1]);
        reads = 0;
        c.sameTurn();
        c.tick();
        drainEvents();
        EXPECT_EQ(reads > 0, c.read) << c.what;
        if (c.renamed) {
            EXPECT_TRUE(rows().contains(QString::fromUtf8(c.renamed))) << c.what;
        }
        EXPECT_EQ(dueOf(ids[1]) != dueBefore, c.dueMoves) << c.what;
        const std::vector<app::TaskListRow> drawn = pane->drawnRows();
        pane->reload();
        EXPECT_TRUE(drawn == pane->drawnRows()) << c.what << ": what a full read draws";
    }
    model->setRedrawProbe({});
    StoreTestAccess::setStatementTimer(model->store(), {});
}


// A just-starred row held in a long list moves up once its star has drawn:
// the rows, the selection and the header then are those a full read draws,
// whatever happened to the list while the row was held.
TEST_F(TaskListReload, AStarHeldInALongListLandsAsAFullReadDrawsIt)
{
    fill(420);
    const QString other = ids[30];
    show(Selection::list(groceries));
    settle();
    const auto tasks = [&] { return &model->engine().tasks(); };
    const auto position = [&](const QString& id) { return model->store().fetch<TaskRecord>(id)->position; };
    const auto rowOf = [&](int todo) { return rows().indexOf(QStringLiteral("To-do %1").arg(todo)); };
    struct Case {
        const char* what;
        int starred;
        // Before the star, and while the row is held.
        std::function<void()> before;
        std::function<void(const QString& starred, const QString& was)> during;
        bool movesUp;
    };
    const Case cases[] = {
        {"nothing else happens", 5, [] {}, [](const QString&, const QString&) {}, true},
        {"another to-do renamed while held", 6, [] {},
            [&](const QString&, const QString&) {
                tasks()->updateTask(other, [](TaskRecord& t) { t.title += QStringLiteral(" (renamed)"); });
            },
            true},
        {"the star taken back while held", 7, [] {},
            [&](const QString& id, const QString& was) {
                tasks()->updateTask(id, [](TaskRecord& t) { t.starred = false; });
                tasks()->updateTask(id, [&](TaskRecord& t) { t.position = was; });
            },
            false},
        // Its tick has passed when the hold ends, before the pane's redraw
        // of the ticks after it.
        {"a tick pending, passing while held", 8,
            [&] {
                model->complete({ids[9]}, 10.0);
                drainEvents();
                clock.advance(2850ms);
                drainEvents();
            },
            [](const QString&, const QString&) {}, true},
        // Its rows are read afresh and compared with the drawn ones.
        {"the list grouped by date", 9,
            [&] {
                model->setGroupings({{QStringLiteral("list:") + groceries, Grouping::date}});
                drainEvents();
            },
            [](const QString&, const QString&) {}, true},
    };
    for (const Case& c : cases) {
        model->setGroupings({});
        drainEvents();
        const QString id = ids[c.starred];
        model->setSelectedTaskIDs({id, ids[2]});
        drainEvents();
        c.before();
        const QString was = position(id);
        const qsizetype heldAt = rowOf(c.starred);
        model->setStarred({id}, true);
        drainEvents();
        ASSERT_TRUE(pane->heldStarStart().has_value()) << c.what;
        EXPECT_EQ(rowOf(c.starred), heldAt) << c.what << ": held";
        c.during(id, was);
        drainEvents();
        // Past the hold, short of the ticks' redraw.
        clock.advance(195ms);
        drainEvents();
        EXPECT_FALSE(pane->heldStarStart().has_value()) << c.what;
        EXPECT_EQ(rowOf(c.starred) < heldAt, c.movesUp) << c.what;
        // A long list's move lands under the fade its reload would draw.
        EXPECT_EQ(crossfading(), c.movesUp) << c.what;
        const std::vector<app::TaskListRow> landed = pane->drawnRows();
        const QStringList selected = pane->tableSelectedTaskIDs();
        const QJsonObject header = pane->filterBarFacts();
        EXPECT_EQ(model->selectedTaskIDs(), selected) << c.what;
        settle();
        EXPECT_EQ(table().numberOfRows(), static_cast<int>(landed.size())) << c.what;
        EXPECT_EQ(widgetsShow(), rows().mid(0, static_cast<qsizetype>(widgetsShow().size()))) << c.what;
        pane->reload();
        EXPECT_TRUE(landed == pane->drawnRows()) << c.what;
        EXPECT_EQ(pane->tableSelectedTaskIDs(), selected) << c.what;
        EXPECT_EQ(QSet<QString>(selected.begin(), selected.end()), (QSet<QString>{id, ids[2]})) << c.what;
        EXPECT_EQ(pane->filterBarFacts(), header) << c.what;
        clock.advance(5s);
        drainEvents();
    }
}

// The tags' filter bar makes the first list's header taller: leaving it, the
// table grows before the new rows are read, and lays out the rows it holds.
TEST_F(TaskListReload, ALowerHeaderOfTheNextListLaysOutTheRowsItStillHolds)
{
    window.resize(560, 760);
    for (int i = 0; i < 60; ++i) {
        ids.append(task(groceries, QStringLiteral("To-do %1 #%2").arg(i).arg(i % 2 ? "home" : "work")));
    }
    const QString untagged = list(QStringLiteral("Untagged"));
    task(untagged, QStringLiteral("Plain"));
    // Scrolled by a part of a row, one of these brings a new row in.
    for (int offset = 0; offset < 48; offset += 4) {
        SCOPED_TRACE(offset);
        show(Selection::list(groceries));
        table().verticalScrollBar()->setValue(offset);
        drainEvents();
        const int tall = table().height();
        show(Selection::list(untagged));
        ASSERT_GT(table().height(), tall);
        EXPECT_EQ(widgetsShow(), QStringList{QStringLiteral("Plain")});
    }
}
