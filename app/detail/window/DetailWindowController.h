#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QWidget;

namespace tf::app {

class AppModel;
class TaskDetailViewController;

// The separate window of one to-do: a detail pane filling a decorated
// window over the window's own model. The title follows the to-do it was
// opened for, the ground follows the theme, and the window closes at the
// first store change that cannot read that to-do.
class DetailWindowController : public QObject {
    Q_OBJECT

public:
    static constexpr int contentWidth = 420;
    static constexpr int contentHeight = 640;

    DetailWindowController(AppModel& model, QString taskID);
    ~DetailWindowController() override;

    AppModel& model() const { return *model_; }
    const QString& taskID() const { return taskID_; }
    QWidget* window() const;
    TaskDetailViewController* detail() const { return detail_; }

    // Shows the window, or brings it forward.
    void showWindow();
    void changed();

signals:
    // The window was closed, by the user or by a lost to-do.
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<AppModel> model_;
    QString taskID_;
    std::unique_ptr<QWidget> window_;
    TaskDetailViewController* detail_;
};

} // namespace tf::app
