/*
 * Ties a top-level window to one to-do. The constructor builds the window around a detail pane and
 * centres it; after that, every store change runs changed(), which reads the to-do again and
 * either refreshes title and ground or closes the window. A close event passes through the event
 * filter and goes out as closed(), whoever asked for it.
 */
#include "app/detail/window/DetailWindowController.h"

#include "app/detail/card/TaskDetailViewController.h"
#include "app/shell/AppModel.h"
#include "app/shell/ThemeColor.h"
#include "core/present/ForgivingRead.h"
#include "core/store/Store.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace tf::app {

namespace {

std::optional<TaskRecord> readTask(const AppModel& model, const QString& taskID)
{
    return present::orNeutral([&] { return model.store().fetch<TaskRecord>(taskID); }, std::optional<TaskRecord>{});
}

} // namespace

// The window is made before the pane because it is the pane's parent; it deletes the pane, so
// detail_ is a plain pointer.
DetailWindowController::DetailWindowController(AppModel& model, QString taskID)
    : model_(&model),
      taskID_(std::move(taskID)),
      window_(std::make_unique<QWidget>(nullptr, Qt::Window)),
      detail_(new TaskDetailViewController(model, true, window_.get()))
{
    window_->setObjectName(QStringLiteral("DetailWindow"));
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(detail_);
    const std::optional<TaskRecord> task = readTask(model, taskID_);
    window_->setWindowTitle(task ? task->title : QString());
    window_->resize(contentWidth, contentHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), window_->size());
        frame.moveCenter(screen->availableGeometry().center());
        window_->move(frame.topLeft());
    }
    window_->installEventFilter(this);
    connect(&model, &AppModel::storeDidChange, this, &DetailWindowController::changed);
    // Sets the ground for the first time and closes the window if the to-do is already gone. A
    // caller cannot have connected to closed() yet at this point.
    changed();
}

DetailWindowController::~DetailWindowController() = default;

QWidget* DetailWindowController::window() const
{
    return window_.get();
}

void DetailWindowController::showWindow()
{
    window_->show();
    window_->raise();
    window_->activateWindow();
}

bool DetailWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_.get() && event->type() == QEvent::Close) {
        emit closed();
    }
    // The event is only observed: the base returns false, so the window goes on to handle its
    // close.
    return QObject::eventFilter(watched, event);
}

void DetailWindowController::changed()
{
    // A model that has been deleted counts like a lost to-do.
    const std::optional<TaskRecord> task = model_ ? readTask(*model_, taskID_) : std::nullopt;
    if (!task) {
        window_->close();
        return;
    }
    if (window_->windowTitle() != task->title) {
        window_->setWindowTitle(task->title);
    }
    QPalette ground = window_->palette();
    ground.setColor(QPalette::Window, themeColor(model_->palette().colors.bgRaised));
    window_->setPalette(ground);
    window_->setAutoFillBackground(true);
}

} // namespace tf::app
