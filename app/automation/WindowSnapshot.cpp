/*
 * Renders the main window to a PNG file, doing nothing without a controller or a window.
 */
#include "app/automation/WindowSnapshot.h"

#include "app/window/MainWindowController.h"
#include "kit/drawing/Pictures.h"

#include <QMainWindow>

namespace tf::app {

void writeWindowSnapshot(MainWindowController* controller, const QString& path)
{
    QMainWindow* window = controller ? controller->window() : nullptr;
    if (!window) {
        return;
    }
    // A hidden window is shown first and stays shown afterwards.
    if (!window->isVisible()) {
        window->show();
    }
    kit::Pictures::renderPNG(window, path);
}

} // namespace tf::app
