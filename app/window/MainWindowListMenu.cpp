/*
 * Performs the item of the list pane's menu that a path names, and tells whether it did. A hidden
 * menu button, an unknown path or an item that doesn't validate gives false.
 */
#include "app/window/MainWindowController.h"

#include "app/history/HistoryWindowController.h"
#include "app/shell/AppModel.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/views/controls/GlassButton.h"
#include "kit/actions/ActionRouter.h"
#include "kit/actions/MenuPath.h"

#include <QMenu>

#include <memory>

namespace tf::app {

bool MainWindowController::performListMenuPath(const QStringList& path)
{
    if (!tasks_ || !tasks_->menuButton() || tasks_->menuButton()->isHidden() || path.isEmpty()) {
        return false;
    }
    HistoryWindowController::closeAttachedPopover();
    // Built for this call alone; the item found in it is used until perform returns, so the menu
    // must live that long.
    const std::unique_ptr<QMenu> menu(tasks_->makeListMenu());
    QAction* item = kit::menuItemAtPath(menu->actions(), path);
    if (!item) {
        return false;
    }
    // The list pane is every item's target; it validates as for a person.
    const QString selector = kit::ActionRouter::selector(item);
    if (selector.isEmpty() || !tasks_->handles(selector) || !tasks_->validate(item)) {
        return false;
    }
    tasks_->perform(selector, item);
    return true;
}

} // namespace tf::app
