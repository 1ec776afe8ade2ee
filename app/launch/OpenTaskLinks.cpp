#include "app/launch/OpenTaskLinks.h"

#include "app/shell/AppModel.h"
#include "app/window/MainWindowController.h"
#include "core/net/SyncCoordinator.h"
#include "core/present/TaskLink.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringList>

#include <exception>
#include <memory>

namespace tf::app {

namespace {

// The to-dos that wait in one window for the round under way, in the order
// their links came. A child of the window's model, so it ends with it.
class WaitingLinks : public QObject {
public:
    explicit WaitingLinks(AppModel& model) : QObject(&model) {}

    static WaitingLinks* of(AppModel& model)
    {
        for (QObject* child : model.children()) {
            if (auto* waiting = dynamic_cast<WaitingLinks*>(child)) {
                return waiting;
            }
        }
        return nullptr;
    }

    QStringList taskIDs;
};

// A model gone by the round's end (its window closed, the user signed out)
// hears nothing.
QCoro::Task<void> revealAfterRound(QPointer<AppModel> model, QPointer<WaitingLinks> waiting,
    std::shared_ptr<SyncCoordinator> coordinator)
{
    try {
        // A failed round ends the wait as a good one does.
        co_await coordinator->syncNow();
    } catch (const std::exception& error) {
        qWarning("to-do link: the sync round failed: %s", error.what());
    }
    if (!model || !waiting) {
        co_return;
    }
    const QStringList taskIDs = waiting->taskIDs;
    delete waiting.data();
    for (const QString& taskID : taskIDs) {
        if (!model->revealTask(taskID)) {
            emit model->showToast(OpenTaskLinks::notInAccountText(), false);
        }
    }
}

void waitForRound(AppModel& model, const QString& taskID)
{
    if (WaitingLinks* waiting = WaitingLinks::of(model)) {
        waiting->taskIDs.append(taskID);
        return;
    }
    auto* waiting = new WaitingLinks(model);
    waiting->taskIDs.append(taskID);
    static_cast<void>(revealAfterRound(&model, waiting, model.coordinator().shared_from_this()));
}

} // namespace

QString OpenTaskLinks::notALinkText()
{
    return QCoreApplication::translate("OpenTaskLinks", "That isn't a link to a to-do");
}

QString OpenTaskLinks::notInAccountText()
{
    return QCoreApplication::translate("OpenTaskLinks", "That to-do isn't in this account");
}

void openTaskLinks(const QString& link, MainWindowController& controller)
{
    AppModel& model = controller.model();
    const std::optional<QString> taskID = TaskLink::id(link);
    if (!taskID) {
        emit model.showToast(OpenTaskLinks::notALinkText(), false);
        return;
    }
    controller.showWindow();
    if (model.revealTask(*taskID)) {
        return;
    }
    waitForRound(model, *taskID);
}

} // namespace tf::app
