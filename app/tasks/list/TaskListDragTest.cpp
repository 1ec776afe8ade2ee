/*
 * Checks how a list pane lets rows be dragged out and dropped in: which targets validateDrop()
 * takes and how it shifts them, what order acceptDrop() and moveTasks() leave, and what the pane
 * holds between dragData() and dragEnded(). The fixture builds one list whose row numbers the case
 * tables rely on, so a change to its to-dos means going through those tables too. After an edit to
 * the model, changed() is called before the pane is read. The last test needs no pane and measures
 * drawnFraction() on small painted images.
 */
#include "app/shell/TaskPasteboard.h"
#include "app/tasks/commands/TaskActions.h"
#include "app/tasks/list/TaskListViewController.h"

#include "core/store/Store.h"
#include "core/sync/OrderEdits.h"
#include "core/sync/SyncEngine.h"
#include "testing/app/TaskListFixture.h"

#include <QImage>
#include <QMimeData>

#include <gtest/gtest.h>

#include <memory>

using namespace tf;
using namespace tf::testing;
using app::Selection;
using app::TaskActions;
using kit::DropTarget;

namespace {

using Position = DropTarget::Position;

// A list of four open to-dos and one completed, the completed block shown:
// rows A B C D, the toggle, E (done).
class TaskListDrag : public TaskListFixture {
protected:
    QString groceries;
    QString a, b, c, d, e;

    // The to-dos are made in the order their rows are expected in, and the list is shown last,
    // when all five exist and E is done.
    TaskListDrag()
    {
        setShowCompleted(true);
        groceries = list(QStringLiteral("Groceries"));
        a = task(groceries, QStringLiteral("A"));
        b = task(groceries, QStringLiteral("B"));
        c = task(groceries, QStringLiteral("C"));
        d = task(groceries, QStringLiteral("D"));
        e = task(groceries, QStringLiteral("E"));
        complete(e);
        show(Selection::list(groceries));
    }

    // Builds the drag's data without going through the pane's dragData(), so no drag is begun,
    // rows are not held still and no dragEnded() is needed. The id fills both fields of each
    // entry, as the drops here are judged by id. The caller owns the result.
    std::unique_ptr<QMimeData> dragged(const QStringList& ids)
    {
        std::vector<app::TaskPasteboard::DraggedTask> tasks;
        for (const QString& id : ids) {
            tasks.push_back({id, id});
        }
        return std::unique_ptr<QMimeData>(app::TaskPasteboard::tasksData(tasks));
    }
    QStringList openOrder() const
    {
        QStringList titles;
        for (const app::TaskListRow& row : pane->drawnRows()) {
            if (row.kind() == app::TaskListRow::Kind::task && !row.content()->task.completed) {
                titles.append(row.content()->task.title);
            }
        }
        return titles;
    }
};

TEST_F(TaskListDrag, InsideTheTableOnlyTheLeadingOpenRowsTakeADrop)
{
    // Asserted first because the row numbers in the cases mean nothing under another layout.
    ASSERT_EQ(rows(), (QStringList{"A", "B", "C", "D", "toggle 1 shown", "E (done)"}));
    struct Case {
        const char* name;
        DropTarget proposed;
        Qt::DropAction action;
        DropTarget shown;
    };
    // Above the toggle and on it both mean the end of the open rows, and from row 5 on a drop is
    // refused. The target is turned into one above the row even when the answer is no: on row 5
    // becomes above row 5.
    const Case cases[] = {
        {"above the first row", {0, Position::above}, Qt::MoveAction, {0, Position::above}},
        {"on a row becomes above it", {2, Position::on}, Qt::MoveAction, {2, Position::above}},
        {"just after the last open row", {4, Position::above}, Qt::MoveAction, {4, Position::above}},
        {"on the completed toggle", {4, Position::on}, Qt::MoveAction, {4, Position::above}},
        {"between completed rows", {5, Position::above}, Qt::IgnoreAction, {5, Position::above}},
        {"on a completed row", {5, Position::on}, Qt::IgnoreAction, {5, Position::above}},
        {"below everything", {6, Position::above}, Qt::IgnoreAction, {6, Position::above}},
    };
    const auto data = dragged({b});
    for (const Case& c : cases) {
        DropTarget target = c.proposed;
        EXPECT_EQ(pane->validateDrop(table(), data.get(), true, target), c.action) << c.name;
        EXPECT_EQ(target, c.shown) << c.name;
    }
}

TEST_F(TaskListDrag, OutsideContentIsACopyOntoTheWholeTable)
{
    struct Case {
        const char* name;
        std::function<void(QMimeData&)> fill;
        Qt::DropAction action;
    };
    // What makes these outside drags is the `false` passed to validateDrop(). The third case
    // carries A, which is in the very list being shown, and is still answered with a copy.
    const Case cases[] = {
        {"text", [](QMimeData& m) { m.setText(QStringLiteral("Milk")); }, Qt::CopyAction},
        {"a link", [](QMimeData& m) { m.setUrls({QUrl(QStringLiteral("https://example.com/"))}); }, Qt::CopyAction},
        {"to-dos of another window", [this](QMimeData& m) { m.setData(app::TaskPasteboard::tasksType, a.toUtf8()); },
            Qt::CopyAction},
        {"nothing we read", [](QMimeData& m) { m.setData(QStringLiteral("image/png"), "x"); }, Qt::IgnoreAction},
    };
    for (const Case& c : cases) {
        QMimeData data;
        c.fill(data);
        // Starts as a gap between two rows, so that the change to row -1, meaning the whole table,
        // can be seen. For refused content the target is left unchecked.
        DropTarget target{2, Position::above};
        EXPECT_EQ(pane->validateDrop(table(), &data, false, target), c.action) << c.name;
        if (c.action != Qt::IgnoreAction) {
            EXPECT_EQ(target, (DropTarget{-1, Position::on})) << c.name;
        }
    }
}

TEST_F(TaskListDrag, WhatShowsDecidesWhetherRowsCanBeReordered)
{
    struct Case {
        const char* name;
        std::function<void()> setUp;
        bool reorders;
    };
    const Case cases[] = {
        {"a list in the shared order", [] {}, true},
        {"a list sorted by hand", [&] { model->engine().order().setSort(groceries, QStringLiteral("manual")); }, true},
        {"a list sorted by due date", [&] { model->engine().order().setSort(groceries, QStringLiteral("due")); }, false},
        {"a grouped list",
            [&] { model->setGroupings({{QStringLiteral("list:") + groceries, Grouping::tag}}); }, false},
        {"today", [&] { show(Selection::smart(SmartList::Today)); }, true},
        {"tomorrow", [&] { show(Selection::smart(SmartList::Tomorrow)); }, true},
        {"starred", [&] { show(Selection::smart(SmartList::Starred)); }, false},
        {"all", [&] { show(Selection::smart(SmartList::All)); }, false},
        {"a search", [&] { show(Selection::search(QStringLiteral("A"))); }, false},
    };
    for (const Case& c : cases) {
        // The previous case may have left another sort, grouping or selection behind, so all three
        // are put back before setUp() changes one of them.
        model->engine().order().setSort(groceries, QStringLiteral("shared"));
        model->setGroupings({});
        show(Selection::list(groceries));
        c.setUp();
        changed();
        EXPECT_EQ(pane->canReorder(), c.reorders) << c.name;
        // The top of the table is a place that takes drops whenever reordering is possible, so a
        // refusal here comes from what is shown and not from the target.
        DropTarget target{0, Position::above};
        const auto data = dragged({a});
        EXPECT_EQ(pane->validateDrop(table(), data.get(), true, target), c.reorders ? Qt::MoveAction : Qt::IgnoreAction)
            << c.name;
    }
}

TEST_F(TaskListDrag, ADropPutsTheDraggedToDosTogetherInDragOrder)
{
    struct Case {
        const char* name;
        QStringList titles;
        int row;
        QStringList order;
    };
    // In the third case row 1 is B, which is itself dragged, and so is C after it. The first row
    // that stays is D, so C and B land before it, giving A C B D. In the first case E moves along
    // with the others but is missing from the expected order, which lists open to-dos only.
    const Case cases[] = {
        {"with a completed one onto the top", {"B", "E", "D"}, 0, {"B", "D", "A", "C"}},
        {"just after the last open row", {"A", "C"}, 4, {"B", "D", "A", "C"}},
        {"before a dragged row: the next one not dragged", {"C", "B"}, 1, {"A", "C", "B", "D"}},
        {"past the open rows", {"A"}, 99, {"B", "C", "D", "A"}},
        {"an id that does not exist is skipped", {"gone", "D"}, 0, {"D", "A", "B", "C"}},
    };
    // "gone" needs an entry of its own, with an id that no to-do here has, because value() would
    // give an empty string for a title that is not listed.
    const QHash<QString, QString> ids{{"A", a}, {"B", b}, {"C", c}, {"D", d}, {"E", e},
        {"gone", QStringLiteral("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b")}};
    for (const Case& one : cases) {
        // Back to A B C D each time.
        for (const QString& id : {a, b, c, d}) {
            // Sending each one to the bottom in turn restores the order from any start: B D A C
            // becomes B D C A, then D C A B, D A B C and finally A B C D.
            model->engine().order().reorderTask(id, Placement::bottom());
        }
        changed();
        ASSERT_EQ(openOrder(), (QStringList{"A", "B", "C", "D"})) << one.name;
        QStringList moving;
        for (const QString& title : one.titles) {
            moving.append(ids.value(title));
        }
        const auto data = dragged(moving);
        // validateDrop() is not asked first, so acceptDrop() has to cope by itself with a row such
        // as 99, far past the end.
        EXPECT_TRUE(pane->acceptDrop(table(), data.get(), DropTarget{one.row, Position::above})) << one.name;
        changed();
        EXPECT_EQ(openOrder(), one.order) << one.name;
    }
}

TEST_F(TaskListDrag, AListSortedByHandKeepsTheNewOrderPrivately)
{
    model->engine().order().setSort(groceries, QStringLiteral("manual"));
    changed();
    // Taken before the move, to show afterwards that a list sorted by hand leaves D's shared
    // position alone.
    const QString sharedKeyOfD = model->task(d)->position;
    EXPECT_TRUE(pane->moveTasks({d}, 0));
    changed();
    EXPECT_EQ(openOrder(), (QStringList{"D", "A", "B", "C"}));
    EXPECT_EQ(model->task(d)->position, sharedKeyOfD) << "the shared order stays";
    ASSERT_TRUE(model->store().preference(groceries).has_value());
    // value(0) gives an empty string when the order is empty, so that case fails the check instead
    // of reading past the end.
    EXPECT_EQ(model->store().preference(groceries)->manualOrder.value(0), d);
}

TEST_F(TaskListDrag, ToDosFromAnotherWindowComeToTheBottomOfThisList)
{
    const QString errands = list(QStringLiteral("Errands"));
    const QString post = task(errands, QStringLiteral("Post"));
    changed();
    QMimeData data;
    // The ids go one to a line. The text set beside them must lose to this type: B leaves its old
    // place and Post changes its list, which adding new to-dos from the text would not do.
    data.setData(app::TaskPasteboard::tasksType, (b + "\n" + post).toUtf8());
    data.setText(QStringLiteral("B\nPost"));
    DropTarget target{1, Position::above};
    ASSERT_EQ(pane->validateDrop(table(), &data, false, target), Qt::CopyAction);
    EXPECT_TRUE(pane->acceptDrop(table(), &data, target));
    changed();
    EXPECT_EQ(openOrder(), (QStringList{"A", "C", "D", "B", "Post"}));
    EXPECT_EQ(model->task(post)->listID, groceries);
    // Errands is now empty, which shows that Post was moved and not duplicated, although the drop
    // action was a copy.
    show(Selection::list(errands));
    EXPECT_EQ(openOrder(), QStringList());
}

TEST_F(TaskListDrag, OnlyToDoRowsAreDraggedAndTheDragHoldsReloadsUntilItEnds)
{
    EXPECT_EQ(pane->dragData(table(), {4}), nullptr) << "the completed toggle";
    // The rows are passed out of order and include the toggle at 4. The data comes back in row
    // order with the toggle left out: A, then E.
    std::unique_ptr<QMimeData> data(pane->dragData(table(), {5, 4, 0}));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(app::TaskPasteboard::taskIDs(data.get()), (QStringList{a, e}));
    EXPECT_EQ(data->text(), QStringLiteral("A\nE"));
    EXPECT_TRUE(pane->draggingFromList());
    EXPECT_EQ(pane->dragPictures().size(), 2);
    EXPECT_GT(app::TaskListViewController::drawnFraction(pane->dragPicture(0)->image.toImage()), 0.5);

    table().hideRows({0});
    EXPECT_EQ(table().hiddenRows(), (std::set<int>{0}));
    EXPECT_FALSE(rowWidget(0)->isVisible());
    EXPECT_GT(app::TaskListViewController::drawnFraction(pane->dragPicture(0)->image.toImage()), 0.5)
        << "a hidden row still gives its picture";

    // A change from elsewhere in the middle of a drag. The model loses C at once, while the pane
    // must go on drawing it at row 2 so that row numbers stay valid until the drop.
    model->engine().tasks().deleteTask(c);
    changed();
    EXPECT_EQ(rows().value(2), QStringLiteral("C")) << "rows hold still during the drag";
    pane->dragEnded(table());
    EXPECT_FALSE(pane->draggingFromList());
    EXPECT_TRUE(pane->dragPictures().isEmpty());
    EXPECT_TRUE(table().hiddenRows().empty());
    // Gives the reload that was held back its turn. Only then is C gone from the rows.
    drainEvents();
    EXPECT_EQ(rows(), (QStringList{"A", "B", "D", "toggle 1 shown", "E (done)"}));
}

TEST(TaskListDragPictures, DrawnFractionCountsPixelsThatShow)
{
    struct Case {
        const char* name;
        QSize size;
        std::function<void(QImage&)> paint;
        double fraction;
    };
    // The left half paints 4 of 8 columns, 32 of 64 pixels, hence 0.5. An alpha of 10 out of 255
    // is too weak to count. An image without pixels must give 0 and not the result of dividing
    // zero by zero.
    const Case cases[] = {
        {"clear", {8, 8}, [](QImage& i) { i.fill(Qt::transparent); }, 0},
        {"solid", {8, 8}, [](QImage& i) { i.fill(Qt::red); }, 1},
        {"left half", {8, 8},
            [](QImage& i) {
                // A new QImage has uninitialised pixels, so the right half must be cleared
                // explicitly or its content would be left to chance.
                i.fill(Qt::transparent);
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 4; ++x)
                        i.setPixelColor(x, y, Qt::black);
            },
            0.5},
        {"faint is not drawn", {4, 4}, [](QImage& i) { i.fill(QColor(0, 0, 0, 10)); }, 0},
        {"empty", {0, 0}, [](QImage&) {}, 0},
    };
    for (const Case& c : cases) {
        // The format needs an alpha channel, as the clear and faint cases differ from solid ones
        // by their transparency.
        QImage image(c.size, QImage::Format_ARGB32);
        c.paint(image);
        EXPECT_DOUBLE_EQ(app::TaskListViewController::drawnFraction(image), c.fraction) << c.name;
    }
}

} // namespace
