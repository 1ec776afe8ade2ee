/*
 * Measures one table twice and compares the results: once through the cell widgets found under its
 * viewport, once through the row rectangles the table itself gives. Both readings are tested
 * against the same visible rectangle, in content coordinates, so they can differ only in what the
 * cells do. For to-dos the comparison is made row by row through LayoutProbes::undrawnRowTitle;
 * for the sidebar it is made by title alone.
 */
#include "app/automation/facts/probes/RowVisibility.h"

#include "app/automation/finders/ScriptFinders.h"
#include "app/automation/facts/probes/FactMaps.h"
#include "app/automation/facts/probes/LayoutProbes.h"
#include "app/detail/card/LayoutProbes.h"
#include "app/shell/AppModel.h"
#include "app/sidebar/SidebarCell.h"
#include "app/sidebar/SidebarViewController.h"
#include "app/tasks/cells/TaskCell.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/tasks/list/TaskTableView.h"
#include "kit/tables/OutlineTable.h"

#include <QScrollBar>

namespace tf::app {

namespace {

// The opacity a sidebar cell has to exceed: at 0.01 it counts as not shown, at 0.02 as shown.
constexpr double faintestCell = 0.01;

// What the table's viewport shows, in the table's content coordinates
// (y down), where its rows lie.
QRectF visibleRect(const kit::RowTable& table)
{
    const QWidget* port = table.viewport();
    // The scroll value is the content y at the viewport's top edge: scrolled by 30 with a port 100
    // high, this spans 30 to 130.
    return QRectF(0, table.verticalScrollBar()->value(), port->width(), port->height());
}

bool inView(const QRectF& visible, const QRectF& rect)
{
    const double middle = rect.center().y();
    // Half-open, so a middle on the top edge is in and one on the bottom edge is out. With 30 to
    // 130 visible, a row 20 high at y 20 counts, one at y 120 does not.
    return middle >= visible.top() && middle < visible.bottom();
}

// The cells that pass `keep` and lie in view, top to bottom.
template <typename Cell, typename Keep>
std::vector<std::pair<const Cell*, QRectF>> cellsInView(const kit::RowTable& table, Keep keep)
{
    const QRectF visible = visibleRect(table);
    std::vector<std::pair<const Cell*, QRectF>> kept;
    for (const Cell* cell : ScriptFinders::views<Cell>(table.viewport())) {
        if (!keep(*cell)) {
            continue;
        }
        const QRectF rect = LayoutProbes::rectInTable(*cell, table);
        if (inView(visible, rect)) {
            kept.emplace_back(cell, rect);
        }
    }
    return FactMaps::byVerticalMiddle(std::move(kept));
}

std::vector<int> visibleRows(const kit::RowTable& table, std::size_t drawnRows)
{
    const QRectF visible = visibleRect(table);
    std::vector<int> out;
    for (int row = 0; std::size_t(row) < drawnRows; ++row) {
        // The caller's row count and the table's may differ, so the table's own bound is tested
        // first; only then is a row looked up or measured.
        if (row < table.numberOfRows() && !table.hiddenRows().count(row) &&
            inView(visible, QRectF(table.rectOfRow(row)))) {
            out.push_back(row);
        }
    }
    return out;
}

} // namespace

TaskRowVisibility taskRowVisibility(const TaskListViewController& list)
{
    TaskRowVisibility out;
    const TaskTableView* table = list.table();
    if (!table) {
        return out;
    }
    const auto showing = [table](const TaskCell& cell) { return LayoutProbes::isShowingTask(cell, *table); };
    for (const auto& [cell, rect] : cellsInView<TaskCell>(*table, showing)) {
        out.cellsInView << cell->content().task.title;
    }
    const std::vector<TaskListViewController::Row>& drawn = list.drawnRows();
    for (const int row : visibleRows(*table, drawn.size())) {
        // The index is in range because visibleRows stops at drawn.size(). A row that is not a
        // to-do has no content and enters neither list.
        const TaskRowContent* content = drawn[std::size_t(row)].content();
        if (!content) {
            continue;
        }
        if (const std::optional<QString> undrawn = LayoutProbes::undrawnRowTitle(list, row)) {
            out.undrawn << *undrawn;
        }
        out.rowsInView << content->task.title;
    }
    return out;
}

SidebarRowVisibility sidebarRowVisibility(const kit::OutlineTable& outline, const SidebarNodeTitle& title)
{
    SidebarRowVisibility out;
    const kit::RowTable& table = outline.table();
    const auto shown = [](const SidebarCell& cell) {
        // The node test also protects the loop below, which dereferences the node of each kept
        // cell.
        return !detail::probes::hiddenInTree(cell) && LayoutProbes::opacity(cell) > faintestCell &&
               cell.node().has_value();
    };
    for (const auto& [cell, rect] : cellsInView<SidebarCell>(table, shown)) {
        out.cellsInView << cell->node()->title;
    }
    const QRectF visible = visibleRect(table);
    const QStringList& items = outline.rows();
    for (int row = 0; row < items.size() && row < table.numberOfRows(); ++row) {
        if (!inView(visible, QRectF(table.rectOfRow(row)))) {
            continue;
        }
        const std::optional<QString> shownTitle = title(items[row]);
        // Matches titles, not rows: with two rows of one title, a single cell in view satisfies
        // both.
        if (shownTitle && !out.cellsInView.contains(*shownTitle)) {
            out.undrawn << *shownTitle;
        }
    }
    return out;
}

SidebarRowVisibility sidebarRowVisibility(const SidebarViewController& sidebar)
{
    // An item without a node yields no title, so its row is never reported as undrawn.
    return sidebarRowVisibility(sidebar.outline(), [&sidebar](const QString& item) -> std::optional<QString> {
        const SidebarNode* node = sidebar.node(item);
        return node ? std::optional<QString>(node->title) : std::nullopt;
    });
}

} // namespace tf::app
