/*
 * Drives the visibility probes over real list and sidebar widgets, then spoils single cells or row
 * views to see which of the reported lists change. The to-do cases expect a row to be drawn by its
 * own cell, exactly in place, while the sidebar cases accept any cell in view with the right
 * title. Most tests walk a table of cases over shared widgets, so what one case spoils has to be
 * undone before the next one runs.
 */
#include "app/automation/facts/probes/RowVisibility.h"

#include "app/automation/facts/probes/LayoutProbes.h"
#include "app/tasks/cells/TaskCell.h"
#include "app/tasks/cells/TaskRowView.h"
#include "app/views/controls/ChipLabel.h"
#include "app/views/controls/CountChip.h"
#include "app/views/people/AvatarView.h"
#include "testing/app/SidebarFixture.h"
#include "testing/app/TaskListFixture.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::testing;

namespace {

// The effect is installed on the view, which owns it and deletes any effect it had before. Passing
// a null effect to setGraphicsEffect later is therefore enough to undo the fade.
void fadeView(QWidget& view, double opacity)
{
    auto* effect = new QGraphicsOpacityEffect(&view);
    effect->setOpacity(opacity);
    view.setGraphicsEffect(effect);
}

// Shows numbered to-dos in a fresh list and gives access to the cell behind a row. A case that
// alters a cell or row view has to end with restore().
class TaskRowVisibilityTest : public TaskListFixture {
protected:
    QString errands = list(QStringLiteral("Errands"));
    int lists = 0;

    // A new list of `count` to-dos, shown.
    void showTasks(int count)
    {
        // The counter gives each call its own list, so the to-dos of an earlier case do not add to
        // the rows of the next.
        errands = list(QStringLiteral("Errands %1").arg(++lists));
        for (int i = 0; i < count; ++i) {
            // Pads the number to two digits with zeros: 0 gives T00 and 39 gives T39.
            task(errands, QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0')));
        }
        show(app::Selection::list(errands));
    }
    app::TaskCell* cell(int row) const
    {
        auto* view = qobject_cast<app::TaskRowView*>(rowWidget(row));
        // Null when the row has no widget or its widget is not a to-do row view, so callers check
        // it before spoiling the cell.
        return view ? view->cell() : nullptr;
    }
    app::TaskRowVisibility visibility() const { return app::taskRowVisibility(*pane); }
    // Row views are reused by later lists: they lose what a case did to them.
    void restore()
    {
        for (const auto& [row, view] : table().liveRows()) {
            view->setGraphicsEffect(nullptr);
            if (app::TaskCell* shown = cell(row)) {
                // Filling the row view again undoes a case that moved the cell inside it.
                shown->setGeometry(view->rect());
                shown->setGraphicsEffect(nullptr);
                shown->show();
            }
        }
    }
    void scrollTo(int value)
    {
        table().verticalScrollBar()->setValue(value);
        // Lets the table react to the new scroll value before a probe reads its cells.
        drainEvents();
    }
};

TEST_F(TaskRowVisibilityTest, RowsDrawnInPlaceAreInViewAndNoneUndrawn)
{
    showTasks(3);
    const app::TaskRowVisibility seen = visibility();
    EXPECT_EQ(seen.cellsInView, (QStringList{"T00", "T01", "T02"}));
    EXPECT_EQ(seen.rowsInView, (QStringList{"T00", "T01", "T02"}));
    EXPECT_TRUE(seen.undrawn.isEmpty());
}

TEST_F(TaskRowVisibilityTest, ARowCountsAsInViewWhileItsMiddleIs)
{
    // Forty rows make the content taller than the view, which leaves room to scroll and keeps the
    // last row out of sight.
    showTasks(40);
    const QRectF first(table().rectOfRow(0));
    const int middle = int(first.center().y());
    // The scroll bar takes whole numbers only. A row 40 high at the top has its middle at 20 and
    // can meet the edge exactly; at 41 high it would be 20.5 and the first case could not be set
    // up.
    ASSERT_EQ(first.center().y(), double(middle)) << "rows of an even height";
    struct Case {
        const char* name;
        int scroll;
        bool firstInView;
    };
    // The scroll value becomes the top of the visible rectangle. With a middle of 20, scrolling to
    // 20 keeps the row in, 21 puts it out, and 19 leaves it one point inside.
    const std::vector<Case> cases{
        {"scrolled half out, the middle on the top edge", middle, true},
        {"the middle a point above the edge", middle + 1, false},
        {"a point inside", middle - 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scrollTo(c.scroll);
        const app::TaskRowVisibility seen = visibility();
        EXPECT_EQ(seen.rowsInView.contains(QStringLiteral("T00")), c.firstInView);
        EXPECT_EQ(seen.cellsInView.contains(QStringLiteral("T00")), c.firstInView);
        EXPECT_TRUE(seen.undrawn.isEmpty()) << seen.undrawn.join(", ").toStdString();
        EXPECT_FALSE(seen.rowsInView.contains(QStringLiteral("T39"))) << "far below the view";
    }
}

TEST_F(TaskRowVisibilityTest, AHiddenRowIsInNoList)
{
    showTasks(3);
    // Row 1 then has no place in view, so it has to be missing from the undrawn list too, not
    // reported there for want of a cell.
    table().hideRows({1});
    drainEvents();
    const app::TaskRowVisibility seen = visibility();
    EXPECT_EQ(seen.cellsInView, (QStringList{"T00", "T02"}));
    EXPECT_EQ(seen.rowsInView, (QStringList{"T00", "T02"}));
    EXPECT_TRUE(seen.undrawn.isEmpty());
}

TEST_F(TaskRowVisibilityTest, ACellThatIsNotDrawingItsOwnRowInPlaceLeavesTheRowUndrawn)
{
    struct Case {
        const char* name;
        std::function<void()> spoil;
        QStringList cells;
        QStringList undrawn;
    };
    // Cell titles come from what the cells show, in vertical order, so giving the second cell the
    // third to-do reads T00, T02, T02. A shift of one point leaves the cell's middle in view, so
    // its title stays listed, yet its row counts as undrawn. A row view at 0.98 opacity drops the
    // cell inside it, while a cell at 0.99 is still accepted.
    const std::vector<Case> cases{
        {"untouched", [] {}, {"T00", "T01", "T02"}, {}},
        {"showing another to-do",
            [this] { cell(1)->configure(*pane->drawnRows()[2].content()); },
            {"T00", "T02", "T02"}, {"T01"}},
        {"a point below its row",
            [this] { rowWidget(1)->move(rowWidget(1)->pos() + QPoint(0, 1)); },
            {"T00", "T01", "T02"}, {"T01"}},
        {"a point above, inside its row view",
            [this] { cell(1)->move(cell(1)->pos() - QPoint(0, 1)); },
            {"T00", "T01", "T02"}, {"T01"}},
        {"its row view at 0.98 opacity", [this] { fadeView(*rowWidget(1), 0.98); },
            {"T00", "T02"}, {"T01"}},
        {"the cell at 0.99 opacity still shows", [this] { fadeView(*cell(1), 0.99); },
            {"T00", "T01", "T02"}, {}},
        {"the cell hidden", [this] { cell(1)->hide(); }, {"T00", "T02"}, {"T01"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showTasks(3);
        // The cases dereference this cell, so the test stops here if it is absent.
        ASSERT_NE(cell(1), nullptr);
        c.spoil();
        const app::TaskRowVisibility seen = visibility();
        EXPECT_EQ(seen.cellsInView, c.cells);
        EXPECT_EQ(seen.undrawn, c.undrawn);
        // The same in every case, since rows in view are read from the table's row geometry and
        // contents, not from the cells.
        EXPECT_EQ(seen.rowsInView, (QStringList{"T00", "T01", "T02"}));
        EXPECT_EQ(app::LayoutProbes::undrawnRowTitle(*pane, 1), c.undrawn.isEmpty() ? std::nullopt
                                                                                   : std::optional<QString>("T01"));
        // The checks above do not stop the loop when they fail, so the views are put back even
        // after a mismatch.
        restore();
    }
}

TEST_F(TaskRowVisibilityTest, RowsThatAreNotToDosAreInNoList)
{
    show(app::Selection::smart(SmartList::Today));
    // With no to-dos yet, the one row holds the empty text. It gives the title probe a row that
    // exists but is no to-do, and row 7 gives it one that does not exist.
    ASSERT_EQ(rows().size(), 1);
    ASSERT_TRUE(rows()[0].startsWith("empty: ")) << rows()[0].toStdString();
    EXPECT_EQ(app::LayoutProbes::undrawnRowTitle(*pane, 0), std::nullopt);
    EXPECT_EQ(app::LayoutProbes::undrawnRowTitle(*pane, 7), std::nullopt) << "no such row";
    struct Case {
        const char* name;
        app::Selection selection;
        QStringList rows;
    };
    // One open and one completed to-do, with completed ones not shown, let the same data serve all
    // three selections below.
    task(errands, QStringLiteral("Starred"), true);
    complete(task(errands, QStringLiteral("Done")));
    clock.advance(std::chrono::seconds(5));
    setShowCompleted(false);
    const std::vector<Case> cases{
        {"an empty text", app::Selection::smart(SmartList::Today), {}},
        {"a section header", app::Selection::smart(SmartList::Starred), {"Starred"}},
        {"the completed toggle", app::Selection::list(errands), {"Starred"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.selection);
        // There has to be at least one row besides the expected to-dos; otherwise the case would
        // pass without meeting the kind of row it names.
        ASSERT_GT(rows().size(), c.rows.size()) << rows().join(", ").toStdString();
        const app::TaskRowVisibility seen = visibility();
        EXPECT_EQ(seen.cellsInView, c.rows);
        EXPECT_EQ(seen.rowsInView, c.rows);
        EXPECT_TRUE(seen.undrawn.isEmpty());
        for (int row = 0; row < int(rows().size()); ++row) {
            EXPECT_EQ(app::LayoutProbes::undrawnRowTitle(*pane, row), std::nullopt) << rows()[row].toStdString();
        }
    }
}

TEST_F(TaskRowVisibilityTest, IndicatorsAreNamedByTheirPlaceInTheCell)
{
    showTasks(1);
    const app::TaskCell& shown = *cell(0);
    struct Case {
        const QWidget* view;
        QString name;
    };
    // The date's name carries the label's text as well; the other names are fixed words.
    const std::vector<Case> cases{
        {shown.assignee(), "assignee"},
        {shown.date(), "date: " + shown.date()->text()},
        {shown.comments(), "comments"},
        {shown.links(), "links"},
        {shown.chip(), "subtasks"},
        {shown.herePill(), "here"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::LayoutProbes::indicatorName(*c.view, shown), c.name);
    }
}

// Two of the three lists share a title under different ids, which makes matching by title
// distinguishable from matching by row.
class SidebarRowVisibilityTest : public SidebarFixture {
protected:
    void SetUp() override
    {
        putList(QStringLiteral("g1"), QStringLiteral("Groceries"), QStringLiteral("a1"));
        putList(QStringLiteral("g2"), QStringLiteral("Groceries"), QStringLiteral("a2"));
        putList(QStringLiteral("paint"), QStringLiteral("Paint"), QStringLiteral("a3"));
        show();
    }
};

TEST_F(SidebarRowVisibilityTest, ARowIsDrawnWhenSomeCellInViewShowsItsTitle)
{
    struct Case {
        const char* name;
        std::function<void()> spoil;
        int groceriesCells;
        QStringList undrawn;
    };
    // Hiding one Groceries cell leaves its title in view through the other, so no row is undrawn.
    // Paint has no such double and is reported as soon as its cell goes. The two fades lie on
    // either side of the limit: 0.01 does not exceed it, 0.02 does.
    const std::vector<Case> cases{
        {"untouched", [] {}, 2, {}},
        {"one of two Groceries hidden, the other shows the title",
            [this] { cell(QStringLiteral("list:g2"))->hide(); }, 1, {}},
        {"Paint's cell hidden", [this] { cell(QStringLiteral("list:paint"))->hide(); }, 2,
            {"Paint"}},
        {"Paint's cell all but clear", [this] { fadeView(*cell(QStringLiteral("list:paint")), 0.01); }, 2,
            {"Paint"}},
        {"Paint's cell faint but there", [this] { fadeView(*cell(QStringLiteral("list:paint")), 0.02); }, 2,
            {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sidebar is not rebuilt between cases, so each one first clears what the last did to
        // these cells.
        for (const QString& key : {QStringLiteral("list:g1"), QStringLiteral("list:g2"), QStringLiteral("list:paint")}) {
            cell(key)->show();
            cell(key)->setGraphicsEffect(nullptr);
        }
        c.spoil();
        const app::SidebarRowVisibility seen = app::sidebarRowVisibility(*sidebar);
        EXPECT_EQ(seen.cellsInView.count(QStringLiteral("Groceries")), c.groceriesCells);
        EXPECT_EQ(seen.undrawn, c.undrawn);
    }
}

TEST_F(SidebarRowVisibilityTest, RowsScrolledOutOfViewAreNeitherShownNorUndrawn)
{
    sidebar->resize(248, 120);
    settle();
    const kit::RowTable& table = outline().table();
    const int paintRow = outline().rowOf(QStringLiteral("list:paint"));
    // The view starts unscrolled and the sidebar is 120 high, so a middle beyond 120 cannot be in
    // view. Without this the checks below could pass or fail for the wrong reason.
    ASSERT_GT(table.rectOfRow(paintRow).center().y(), 120) << "Paint sits below the view";
    const app::SidebarRowVisibility seen = app::sidebarRowVisibility(*sidebar);
    EXPECT_FALSE(seen.cellsInView.contains(QStringLiteral("Paint")));
    EXPECT_FALSE(seen.undrawn.contains(QStringLiteral("Paint")));
    // A row out of view is skipped before its title is compared with the cells, so having no cell
    // there is not a failing.
    EXPECT_TRUE(seen.undrawn.isEmpty()) << seen.undrawn.join(", ").toStdString();
}

} // namespace
