#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace tf::app {

class AppModel;

// The middle pane of a main window, where the to-dos of the selection go.
// It tells its window on every layout whether the sidebar beside it shows,
// so that the window can move the toolbar's Back and Forward.
class TaskListViewController : public QWidget {
    Q_OBJECT

public:
    explicit TaskListViewController(AppModel& model, QWidget* parent = nullptr);

    AppModel* model() const { return model_; }
    void setSidebarShownCallback(std::function<void(bool)> callback) { sidebarShown_ = std::move(callback); }
    // Whether the pane before this one in its split shows at all.
    bool sidebarShowing() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void tellSidebarShown();

    QPointer<AppModel> model_;
    std::function<void(bool)> sidebarShown_;
};

} // namespace tf::app
