/*
 * Works out where a widget sits in its top-level window by following Qt's parent chain and mapping
 * points to that window. The two visibility checks build on each other: the stricter one first
 * requires the looser one to hold.
 */
#include "app/automation/facts/probes/FactGeometry.h"

#include <QMainWindow>

namespace tf::app::FactGeometry {

QWidget* contentView(QWidget* window)
{
    if (!window) {
        return nullptr;
    }
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
        return main->centralWidget();
    }
    return window;
}

QRect contentLayoutRect(QWidget& window)
{
    QWidget* content = contentView(&window);
    // A main window without a central widget, or a plain window that is its own content, gives the
    // whole window.
    if (!content || content == &window) {
        return window.rect();
    }
    return QRect(content->mapTo(&window, QPoint(0, 0)), content->size());
}

bool inWindow(const QWidget* view)
{
    if (!view) {
        return false;
    }
    // A view let go of by its holder is a hidden window of its own.
    const QWidget* top = view->window();
    return top != view && !top->isHidden();
}

bool shownInWindow(const QWidget* view)
{
    if (!inWindow(view)) {
        return false;
    }
    // The walk stops before the window itself, whose hidden state inWindow has already tested.
    for (const QWidget* v = view; v && !v->isWindow(); v = v->parentWidget()) {
        if (v->isHidden()) {
            return false;
        }
    }
    return true;
}

QPointF centreInWindow(const QWidget& view)
{
    const QPointF origin = view.mapTo(view.window(), QPoint(0, 0));
    // Halved as doubles, so a width of 5 gives 2.5.
    return origin + QPointF(view.width() / 2.0, view.height() / 2.0);
}

} // namespace tf::app::FactGeometry
