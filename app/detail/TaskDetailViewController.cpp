/*
 * Names the pane for lookup and accessibility; the model is not owned, and model() returns null
 * once it is destroyed.
 */
#include "app/detail/TaskDetailViewController.h"

#include "app/shell/AppModel.h"

namespace tf::app {

TaskDetailViewController::TaskDetailViewController(AppModel& model, QWidget* parent) : QWidget(parent), model_(&model)
{
    setObjectName(QStringLiteral("TaskDetailViewController"));
    setAccessibleName(tr("To-do detail"));
}

} // namespace tf::app
