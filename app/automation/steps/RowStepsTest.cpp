/*
 * Runs row steps by name on a list of Milk, Bread, Milk and Eggs, whose doubled title shows how a
 * step treats equal names. The tests then compare the selection, row order, scroll position or
 * records. Steps look titles up among the drawn rows, so a change made straight on the model is
 * followed by drainEvents before the next step. rowID turns a position into an id at the moment it
 * is called, so an id needed after a change has to be taken before it.
 */
#include "app/automation/RunRecords.h"
#include "app/sidebar/SidebarViewController.h"
#include "app/views/controls/FocusField.h"
#include "core/store/Store.h"
#include "testing/app/ScriptStepsFixture.h"

#include <QLineEdit>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using RowSteps = ScriptStepsFixture;

TEST_F(RowSteps, ClickRowCountsRowsOfOneTitleAndMissesOnTooFewOrNone)
{
    ASSERT_EQ(rowTitles(), (QStringList{"Milk", "Bread", "Milk", "Eggs"}));
    struct Case {
        const char* name;
        const char* argument;
        int row; // -1: nothing selected after the click
    };
    // With Milk in rows 0 and 2, "Milk@2" lands on row 2, while "@3" and "@0" miss. "two" is no
    // number and counts as 1, whereas "+2" reads as 2. The lower-case "milk" matches nothing.
    const Case cases[] = {
        {"clickRow", "Milk", 0},
        {"clickRow", "Milk@2", 2},
        {"clickRow", "Milk@3", -1},
        {"clickRow", "Eggs@2", -1},
        {"clickRow", "Milk@two", 0},
        {"clickRow", "Milk@+2", 2},
        {"clickRow", "Milk@0", -1},
        {"clickRow", "Nobody", -1},
        {"clickRow", "milk", -1},
        {"clickEmpty", "Milk", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ":" + c.argument);
        // Bread is selected first and no case expects row 1. A step that did nothing would
        // therefore fail, and a miss has to show as an emptied selection.
        model->setSelectedTaskIDs({rowID(1)});
        drainEvents();
        step(QString::fromUtf8(c.name), argument(c.argument));
        const QStringList expected = c.row < 0 ? QStringList() : QStringList{rowID(c.row)};
        EXPECT_EQ(model->selectedTaskIDs(), expected);
    }
    // A missed click is a click on no row, not a refused step, so nothing is recorded.
    EXPECT_TRUE(app::RunRecords::unhandledSteps().isEmpty());
}

TEST_F(RowSteps, SelectTicksAndTapsByTitle)
{
    // The empty piece and the unknown title add nothing, and one "Milk" brings in both rows.
    step(QStringLiteral("select"), QStringLiteral("Eggs||Milk|Nobody"));
    EXPECT_EQ(selectedTitles(), (QStringList{"Milk", "Milk", "Eggs"})) << "in the shown order";
    step(QStringLiteral("select"), QStringLiteral("Nobody"));
    EXPECT_TRUE(model->selectedTaskIDs().isEmpty());

    // Taken before the tap, since a completed task need not stay in row 3.
    const QString eggs = rowID(3);
    step(QStringLiteral("tap"), QStringLiteral("Eggs"));
    clock.advance(std::chrono::seconds(5));
    drainEvents();
    EXPECT_TRUE(model->store().fetch<TaskRecord>(eggs)->completed) << "the check box, as a person taps it";
}

TEST_F(RowSteps, ArrowFocusesTheTableAndGoesUpForEveryArgumentButDown)
{
    struct Case {
        const char* argument;
        int from;
        int to;
    };
    // Only the exact word "down" moves down. "Down", "left" and the empty argument go up, from row
    // 2 to row 1.
    const Case cases[] = {{"down", 1, 2}, {"up", 1, 0}, {"", 2, 1}, {"left", 2, 1}, {"Down", 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        model->setSelectedTaskIDs({rowID(c.from)});
        // Puts the focus elsewhere first, so the check below proves that the step itself moved it
        // to the table.
        tasks().addField()->setFocus();
        drainEvents();
        step(QStringLiteral("arrow"), argument(c.argument));
        EXPECT_EQ(window->window()->focusWidget(), &table());
        EXPECT_EQ(model->selectedTaskIDs(), QStringList{rowID(c.to)});
    }
}

TEST_F(RowSteps, ScrollingClampsToTheListAndFindsARowByTitle)
{
    step(QStringLiteral("scrollTasks"), QStringLiteral("bottom"));
    // Four rows fit the view, so the bar's maximum is 0 and "bottom" has nowhere to go.
    EXPECT_EQ(table().verticalScrollBar()->value(), 0) << "a short list stays at its top";

    for (int i = 0; i < 40; ++i) {
        putTask(*model, groceries, QStringLiteral("Item %1").arg(i));
    }
    drainEvents();
    QScrollBar& bar = *table().verticalScrollBar();
    // Without a range to scroll in, bottom and top would both be 0 and the checks below would
    // prove nothing.
    ASSERT_GT(bar.maximum(), 0);
    step(QStringLiteral("scrollTasks"), QStringLiteral("bottom"));
    EXPECT_EQ(bar.value(), bar.maximum());
    step(QStringLiteral("scrollTasks"), QStringLiteral("top"));
    EXPECT_EQ(bar.value(), 0);
    step(QStringLiteral("scrollTasks"), QStringLiteral("Item 20"));
    const int row = static_cast<int>(rowTitles().indexOf(QStringLiteral("Item 20")));
    // The row's top, less the inset, is the wanted value, but the bar stops at its maximum: a
    // wanted 890 with a maximum of 700 gives 700.
    EXPECT_EQ(bar.value(), std::min(bar.maximum(), table().rectOfRow(row).top() - table().topInset()));
    const int there = bar.value();
    step(QStringLiteral("scrollTasks"), QStringLiteral("Nobody"));
    EXPECT_EQ(bar.value(), there) << "an unknown title leaves the list where it is";
}

// The table's own count, one row short of the rows the pane drew.
class ShortSource : public kit::RowTableSource {
public:
    explicit ShortSource(app::TaskListViewController& pane) : pane_(pane) {}
    // Just the count differs; the other calls go to the pane unchanged, so the three rows that are
    // left look as before.
    int numberOfRows(const kit::RowTable& table) const override { return pane_.numberOfRows(table) - 1; }
    int heightOfRow(const kit::RowTable& table, int row) const override { return pane_.heightOfRow(table, row); }
    QString identifierOfRow(const kit::RowTable& table, int row) const override
    {
        return pane_.identifierOfRow(table, row);
    }
    QWidget* makeRowWidget(kit::RowTable& table, const QString& identifier) override
    {
        return pane_.makeRowWidget(table, identifier);
    }
    void configureRowWidget(kit::RowTable& table, QWidget* widget, int row) override
    {
        pane_.configureRowWidget(table, widget, row);
    }

private:
    // Held by reference, so the pane must outlive this source.
    app::TaskListViewController& pane_;
};

TEST_F(RowSteps, RowsNowLabelsHiddenRowsAndTellsATableThatLags)
{
    // The empty piece and "Nobody" match no row, so rows 1 and 3 are hidden.
    step(QStringLiteral("hideRows"), QStringLiteral("Bread,,Nobody,Eggs"));
    step(QStringLiteral("rowsNow"));
    ShortSource lagging(tasks());
    table().setSource(&lagging);
    step(QStringLiteral("rowsNow"), QStringLiteral("ignored"));
    // The pane is put back before the test ends, because `lagging` is a local and the table must
    // not keep pointing to it.
    table().setSource(&tasks());
    ASSERT_EQ(app::RunRecords::rowsSeen().size(), 2);
    EXPECT_EQ(app::RunRecords::rowsSeen().at(0), (QStringList{"Milk", "Bread (hidden)", "Milk", "Eggs (hidden)"}));
    // Eggs is row 3 and the table now counts rows 0 to 2. It is still labelled, since labels come
    // from the drawn rows, but without the hidden mark.
    EXPECT_EQ(app::RunRecords::rowsSeen().at(1),
        (QStringList{"Milk", "Bread (hidden)", "Milk", "Eggs", "table has 3 rows"}))
        << "the row past the table's count is not hidden there";
}

TEST_F(RowSteps, DragToPutsTheNamedRowsAtAPlaceAndDropOnListMovesThem)
{
    step(QStringLiteral("dragStart"), QStringLiteral("Bread,Eggs"));
    EXPECT_TRUE(tasks().draggingFromList());
    // "end" is position 4 here. Bread and Eggs leave rows 1 and 3 and land behind both Milks, in
    // the order they had.
    step(QStringLiteral("dragTo"), QStringLiteral("Bread,Eggs|end"));
    step(QStringLiteral("dragEnded"));
    EXPECT_FALSE(tasks().draggingFromList());
    EXPECT_EQ(rowTitles(), (QStringList{"Milk", "Milk", "Bread", "Eggs"}));
    step(QStringLiteral("dragTo"), QStringLiteral("Eggs|first"));
    EXPECT_EQ(rowTitles(), (QStringList{"Eggs", "Milk", "Milk", "Bread"})) << "a place that is no number is 0";
    // No piece, one piece, a title nobody has and three pieces: each returns before anything
    // moves.
    for (const char* silent : {"", "Eggs", "Nobody|end", "Eggs|1|2"}) {
        step(QStringLiteral("dragTo"), argument(silent));
        EXPECT_EQ(rowTitles(), (QStringList{"Eggs", "Milk", "Milk", "Bread"})) << silent;
    }

    const QString pantry = addList(*model, QStringLiteral("Pantry"));
    drainEvents();
    step(QStringLiteral("dropOnList"), QStringLiteral("Bread"));
    step(QStringLiteral("dropOnList"), QStringLiteral("Bread|Nowhere"));
    step(QStringLiteral("dropOnList"), QStringLiteral("Nobody|Pantry"));
    // Unlike dragTo, dropOnList records what it can't do: a missing list piece, an unknown list
    // and an unknown row.
    EXPECT_EQ(app::RunRecords::unhandledSteps(),
        (QStringList{"dropOnList:Bread", "dropOnList:Bread|Nowhere", "dropOnList:Nobody|Pantry"}));
    // The drag was ended further up, so it is marked again; otherwise the check on the third piece
    // would pass without it.
    tasks().markDraggingFromList();
    step(QStringLiteral("dropOnList"), QStringLiteral("Bread,Eggs|Pantry|end"));
    EXPECT_EQ(rowTitles(), (QStringList{"Milk", "Milk"}));
    EXPECT_FALSE(tasks().draggingFromList()) << "a third piece ends the drag";
    std::vector<TaskRecord> moved;
    for (const TaskRecord& t : model->store().fetchAll<TaskRecord>()) {
        if (t.listID == pantry) {
            moved.push_back(t);
        }
    }
    // Exactly the two named tasks arrived, and the two Milks were seen to stay behind.
    EXPECT_EQ(moved.size(), 2u);
}

TEST_F(RowSteps, DropOnASmartListDatesOrStarsTheSelection)
{
    step(QStringLiteral("select"), QStringLiteral("Bread"));
    // The id is kept so that later checks follow the same task whatever the drops do to the list.
    const QString bread = model->selectedTaskIDs().front();
    step(QStringLiteral("dropOn"), QStringLiteral("starred"));
    EXPECT_TRUE(model->store().fetch<TaskRecord>(bread)->starred);
    step(QStringLiteral("dropOn"), QStringLiteral("today"));
    EXPECT_TRUE(model->store().fetch<TaskRecord>(bread)->dueDate.has_value());
    // Smart lists are found by their exact raw value, so the capital letter makes this an unknown
    // name.
    step(QStringLiteral("dropOn"), QStringLiteral("Today"));
    EXPECT_TRUE(app::RunRecords::unhandledSteps().isEmpty()) << "no smart list of that name: silent";
}

} // namespace
} // namespace tf::testing
