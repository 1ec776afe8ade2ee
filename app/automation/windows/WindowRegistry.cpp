/*
 * Holds weak pointers to windows in a list that add() extends, first from Qt's current top-level
 * widgets, then from Show events caught by an application-wide filter. windows() drops the dead
 * entries, then appends top-level widgets not recorded so far.
 */
#include "app/automation/windows/WindowRegistry.h"

#include <QApplication>
#include <QEvent>

namespace tf::app {

WindowRegistry& WindowRegistry::shared()
{
    // Left allocated on purpose of order: no destructor runs at exit, after QApplication may be
    // gone.
    static auto* registry = new WindowRegistry;
    return *registry;
}

void WindowRegistry::start()
{
    if (started_) {
        return;
    }
    started_ = true;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        add(window);
    }
    qApp->installEventFilter(this);
}

QList<QWidget*> WindowRegistry::windows()
{
    windows_.removeAll(QPointer<QWidget>());
    QList<QWidget*> out;
    out.reserve(windows_.size());
    for (const QPointer<QWidget>& window : windows_) {
        out.append(window.data());
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!out.contains(window)) {
            out.append(window);
        }
    }
    return out;
}

bool WindowRegistry::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow()) {
            add(widget);
        }
    }
    // The filter just looks on; returning true would keep the window from getting its Show event.
    return false;
}

void WindowRegistry::add(QWidget* window)
{
    for (const QPointer<QWidget>& known : windows_) {
        if (known == window) {
            return;
        }
    }
    windows_.append(window);
}

} // namespace tf::app
