/*
 * Opens a context menu at a viewport point, filled by the source for the row there; a runner, when
 * set, shows it in place of the blocking exec.
 */
#include "kit/tables/RowTable.h"
#include "kit/tables/RowTableSource.h"

#include <QMenu>

namespace tf::kit {

void RowTable::setMenuRunner(MenuRunner runner)
{
    menuRunner_ = std::move(runner);
}

void RowTable::openContextMenu(const QPoint& viewportPoint)
{
    if (!source_) {
        return;
    }
    QMenu menu(this);
    source_->fillContextMenu(*this, menu, rowAt(viewportPoint));
    if (menu.actions().isEmpty()) {
        return;
    }
    const QPoint global = viewport()->mapToGlobal(viewportPoint);
    if (menuRunner_) {
        menuRunner_(menu, global);
        return;
    }
    menu.exec(global);
}

} // namespace tf::kit
