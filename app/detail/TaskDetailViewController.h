#pragma once

#include <QPointer>
#include <QWidget>

namespace tf::app {

class AppModel;

// The right pane of a main window: the one selected to-do of its model.
// The window opens it for exactly one selected to-do and closes it
// otherwise.
class TaskDetailViewController : public QWidget {
    Q_OBJECT

public:
    explicit TaskDetailViewController(AppModel& model, QWidget* parent = nullptr);

    AppModel* model() const { return model_; }

private:
    QPointer<AppModel> model_;
};

} // namespace tf::app
