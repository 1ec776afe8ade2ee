/*
 * Walks the outline's table row by row and reports, for the cells whose add button shows, how the
 * shared mark sits beside that button, judged from live widget geometry.
 */
#include "app/automation/facts/window/SidebarHoverFacts.h"

#include "app/sidebar/SidebarCell.h"
#include "kit/tables/OutlineTable.h"
#include "kit/tables/RowTable.h"

#include <QLayout>
#include <QToolButton>

namespace tf::app {

namespace {

QJsonObject hoverFacts(SidebarCell& cell)
{
    // A pending layout would leave old rectangles for the overlap test below.
    if (QLayout* layout = cell.layout()) {
        layout->activate();
    }
    const QToolButton* mark = cell.sharedMark();
    const bool shared = mark && !mark->isHidden();
    // A missing or hidden mark cannot overlap, so it counts as clear.
    const bool clear = !shared || !mark->geometry().intersects(cell.addButton()->geometry());
    return QJsonObject{{QStringLiteral("shared"), shared}, {QStringLiteral("clear"), clear}};
}

} // namespace

QJsonObject sidebarHoverFacts(const kit::OutlineTable& outline)
{
    QJsonObject out;
    const kit::RowTable& table = outline.table();
    for (int row = 0; row < table.numberOfRows(); ++row) {
        auto* cell = qobject_cast<SidebarCell*>(table.widgetForRow(row));
        // hoverFacts dereferences the add button unchecked, so this filter has to come first.
        if (!cell || !cell->node() || !cell->addButton() || cell->addButton()->isHidden()) {
            continue;
        }
        out.insert(cell->node()->title, hoverFacts(*cell));
    }
    return out;
}

} // namespace tf::app
