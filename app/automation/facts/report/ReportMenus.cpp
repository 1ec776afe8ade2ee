#include "app/automation/facts/report/ReportMenus.h"

#include "app/automation/ScriptDriver.h"
#include "app/shell/AppModel.h"
#include "app/tasks/commands/TaskActions.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/tasks/list/TaskTableView.h"
#include "kit/actions/ActionRouter.h"

#include <QAction>
#include <QMenu>

namespace tf::app::ReportMenus {

QStringList rowMenu(TaskListViewController& tasks)
{
    // Filled as for a right click that is over: no row is being clicked
    // now (the table keeps its last click), so the menu means the
    // selection, and neither the selection, the focus nor the ring moves.
    const std::optional<QString> ring = tasks.menuRingID();
    QMenu menu;
    tasks.actions()->menuNeedsUpdate(menu, -1);
    tasks.setMenuRingID(ring);
    QStringList titles;
    if (tasks.model() && tasks.model()->selectedTaskIDs().isEmpty()) {
        return titles;
    }
    for (QAction* item : ScriptDriver::nonSeparatorItems(menu.actions())) {
        titles << kit::ActionRouter::title(item);
    }
    return titles;
}

QStringList sortMenu(TaskListViewController& tasks)
{
    static const QStringList orders = {QStringLiteral("shared"), QStringLiteral("alpha"), QStringLiteral("recent"),
        QStringLiteral("manual")};
    QMenu menu;
    QStringList shown;
    for (const QString& order : orders) {
        auto* item = new QAction(&menu);
        kit::ActionRouter::setSelector(item, QStringLiteral("setSort:"));
        kit::ActionRouter::setTitle(item, order);
        kit::ActionRouter::setRepresentedObject(item, order);
        menu.addAction(item);
        tasks.validate(item);
        if (item->isVisible()) {
            shown << kit::ActionRouter::title(item) + (item->isChecked() ? QStringLiteral(" ✓") : QString());
        }
    }
    return shown;
}

} // namespace tf::app::ReportMenus
