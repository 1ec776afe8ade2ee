#include "kit/drawing/WindowDisplay.h"

#include <QApplication>
#include <QWidget>

namespace tf::kit {

void layOutAndDisplayVisibleWindows()
{
    // Layout requests are posted events; a paint waits for the window
    // system's frame timer, so the visible windows are painted here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && !window->isMinimized()) {
            window->repaint();
        }
    }
}

} // namespace tf::kit
