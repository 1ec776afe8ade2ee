/*
 * Tells the window's callback, after each resize and show, whether the first widget of the
 * surrounding splitter can be seen.
 */
#include "app/tasks/TaskListViewController.h"

#include "app/shell/AppModel.h"

#include <QSplitter>

namespace tf::app {

TaskListViewController::TaskListViewController(AppModel& model, QWidget* parent) : QWidget(parent), model_(&model)
{
    setObjectName(QStringLiteral("TaskListViewController"));
    setAccessibleName(tr("To-dos"));
}

bool TaskListViewController::sidebarShowing() const
{
    const auto* split = qobject_cast<const QSplitter*>(parentWidget());
    if (!split) {
        return false;
    }
    const int index = split->indexOf(const_cast<TaskListViewController*>(this));
    // Index 0 means nothing stands before this pane, and -1 that the splitter does not hold it
    // directly.
    if (index <= 0) {
        return false;
    }
    // A sidebar collapsed to nothing is not hidden for Qt, so its size counts too: sizes of 0 and
    // 560 give false.
    return !split->widget(0)->isHidden() && split->sizes().value(0) > 0;
}

void TaskListViewController::tellSidebarShown()
{
    if (sidebarShown_) {
        sidebarShown_(sidebarShowing());
    }
}

void TaskListViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    tellSidebarShown();
}

void TaskListViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    tellSidebarShown();
}

} // namespace tf::app
