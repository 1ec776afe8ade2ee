/*
 * Filters the events of the whole application and turns a release of the back or forward mouse
 * button into a navigation of the model behind that window. Other events go on to the base class
 * unchanged.
 */
#include "app/window/MouseNavigationMonitor.h"

#include "app/shell/AppModel.h"
#include "app/window/MainWindowController.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace tf::app {

namespace {

// Guarded, so it turns null when the application object deletes the monitor, its child, and no
// dangling pointer is handed out.
QPointer<MouseNavigationMonitor>& slot()
{
    static QPointer<MouseNavigationMonitor> monitor;
    return monitor;
}

} // namespace

MouseNavigationMonitor::MouseNavigationMonitor(QObject* parent) : QObject(parent) {}

MouseNavigationMonitor* MouseNavigationMonitor::install()
{
    if (!slot()) {
        slot() = new MouseNavigationMonitor(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(slot());
    }
    return slot();
}

MouseNavigationMonitor* MouseNavigationMonitor::installed()
{
    return slot();
}

bool MouseNavigationMonitor::eventFilter(QObject* watched, QEvent* event)
{
    // Qt also delivers mouse events to window objects that are not widgets. The test keeps those
    // from counting as a second click and makes the cast to QWidget below valid.
    if (event->type() != QEvent::MouseButtonRelease || !watched->isWidgetType()) {
        return QObject::eventFilter(watched, event);
    }
    const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
    if (button != Qt::BackButton && button != Qt::ForwardButton) {
        return QObject::eventFilter(watched, event);
    }
    MainWindowController* controller = MainWindowController::of(static_cast<QWidget*>(watched)->window());
    if (!controller) {
        return QObject::eventFilter(watched, event);
    }
    controller->model().navigate(button == Qt::BackButton);
    // Stops the release here; passed on, it could reach a parent widget and navigate twice.
    return true;
}

void MainWindowController::installMouseNavigationMonitor()
{
    MouseNavigationMonitor::install();
}

} // namespace tf::app
