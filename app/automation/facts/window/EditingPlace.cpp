/*
 * Names the place of the one-line field that holds the window's focus, by comparing it with the
 * list's title field and then looking at its parent.
 */
#include "app/automation/facts/window/EditingPlace.h"

#include "app/shell/AppModel.h"
#include "app/sidebar/SidebarCell.h"
#include "app/tasks/header/ListTitleField.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/window/MainWindowController.h"

#include <QLineEdit>
#include <QMainWindow>

namespace tf::app {

QString editingPlace(const MainWindowController& controller)
{
    const QMainWindow* window = controller.window();
    // Text views of many lines are not fields being edited.
    const auto* field = window ? qobject_cast<const QLineEdit*>(window->focusWidget()) : nullptr;
    // Also the way out when there is no window or nothing in it has the focus.
    if (!field) {
        return {};
    }
    if (controller.tasks() && field == controller.tasks()->titleLabel()) {
        return QStringLiteral("list title");
    }
    // Only the direct parent is looked at, so a field nested deeper inside a sidebar cell reads as
    // "other".
    if (qobject_cast<const SidebarCell*>(field->parentWidget())) {
        return QStringLiteral("sidebar");
    }
    return QStringLiteral("other");
}

} // namespace tf::app
