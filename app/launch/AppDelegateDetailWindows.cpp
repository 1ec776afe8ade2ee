/*
 * Opens a to-do in a window of its own and lets it go again. Each DetailWindow entry owns a model
 * made from model_ and a controller built on that model, so the controller is destroyed before the
 * model shuts down. A user's close arrives by signal and ends in closeDetailWindow;
 * closeDetailWindows takes down whatever is open in one go.
 */
#include "app/launch/AppDelegate.h"

#include "app/detail/card/TaskDetailViewController.h"
#include "app/shell/Selection.h"
#include "app/tasks/TaskLinks.h"

#include <algorithm>

namespace tf::app {

void AppDelegate::openDetailWindow(const QString& taskID)
{
    if (!model_) {
        return;
    }
    const std::optional<TaskRecord> task = model_->task(taskID);
    if (!task) {
        return;
    }
    const auto open = std::find_if(detailWindows_.begin(), detailWindows_.end(),
        [&](const DetailWindow& w) { return w.controller->taskID() == taskID; });
    if (open != detailWindows_.end()) {
        open->controller->showWindow();
        return;
    }
    DetailWindow entry;
    entry.model = std::make_unique<AppModel>(*model_, modelSources());
    entry.model->setSelection(Selection::list(task->listID));
    entry.model->setSelectedTaskIDs({taskID});
    entry.controller = std::make_unique<DetailWindowController>(*entry.model, taskID);
    // This reference and the controller pointer below stay valid after the entry moves into the
    // vector, since the moves pass on the unique_ptrs and not the objects.
    AppModel& model = *entry.model;
    TaskDetailViewController* pane = entry.controller->detail();
    pane->setRouter(setup_.router);
    pane->hooks.copyLink = [&model](const TaskRecord& shown) { TaskLinks::copyTaskLinks({shown}, model); };
    DetailWindowController* controller = entry.controller.get();
    connect(controller, &DetailWindowController::closed, this, [self = QPointer(this), controller] {
        // After the close has run its course.
        QMetaObject::invokeMethod(self, [self, controller] {
            if (self) {
                self->closeDetailWindow(controller);
            }
        }, Qt::QueuedConnection);
    });
    detailWindows_.push_back(std::move(entry));
    controller->showWindow();
}

void AppDelegate::closeDetailWindow(DetailWindowController* controller)
{
    const auto found = std::find_if(detailWindows_.begin(), detailWindows_.end(),
        [controller](const DetailWindow& w) { return w.controller.get() == controller; });
    // A window shown again between its close and this queued call is visible by now and is kept.
    if (found == detailWindows_.end() || found->controller->window()->isVisible()) {
        return;
    }
    DetailWindow closed = std::move(*found);
    detailWindows_.erase(found);
    closed.controller->disconnect(this);
    // The entry is a parameter, so it lives in the coroutine's frame until the shutdown ends, and
    // this method need not wait.
    [](DetailWindow window) -> QCoro::Task<void> {
        window.controller.reset();
        co_await window.model->shutdown();
    }(std::move(closed));
}

QCoro::Task<void> AppDelegate::closeDetailWindows()
{
    std::vector<DetailWindow> windows = std::move(detailWindows_);
    // Empty before the first await, so a close still queued finds no entry and returns.
    detailWindows_.clear();
    for (DetailWindow& window : windows) {
        // Disconnected first, or the close below would queue a closeDetailWindow of its own.
        window.controller->disconnect(this);
        window.controller->window()->close();
        window.controller.reset();
        co_await window.model->shutdown();
    }
}

} // namespace tf::app
