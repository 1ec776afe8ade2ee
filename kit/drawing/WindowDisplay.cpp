#include "kit/drawing/WindowDisplay.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace tf::kit {

void layOutAndDisplayVisibleWindows()
{
    // Layout requests are posted events; a paint waits for the window
    // system's frame timer, so the visible windows are painted here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && !window->isMinimized()) {
            // The frame the timer would bring: only what was marked for
            // drawing is drawn, and a window at rest costs nothing.
            QEvent frame(QEvent::UpdateRequest);
            QCoreApplication::sendEvent(window, &frame);
        }
    }
}

} // namespace tf::kit
