/*
 * Chooses the widget found under the environment's name, or else the controller's main window, and
 * renders it to a PNG.
 */
#include "app/automation/windows/WindowSnapshot.h"

#include "app/automation/windows/BackdropPicture.h"
#include "app/automation/windows/SnapshotWindows.h"
#include "app/window/MainWindowController.h"
#include "kit/drawing/Pictures.h"

#include <QMainWindow>

namespace tf::app {

void writeWindowSnapshot(MainWindowController* controller, const QString& path, const QProcessEnvironment& environment)
{
    const QString key = QStringLiteral("TF_SNAPSHOT_WINDOW");
    const QString name = environment.contains(key) ? environment.value(key) : QString();
    QWidget* window = SnapshotWindows::find(name);
    if (!window) {
        QMainWindow* main = controller ? controller->window() : nullptr;
        if (!main) {
            return;
        }
        if (!main->isVisible()) {
            main->show();
        }
        window = main;
    }
    // The name decides here, not the window found: a backdrop name whose popover is not up gives
    // the main window over the backdrop.
    if (SnapshotWindows::onBackdrop(name)) {
        renderOnBackdrop(window, path);
        return;
    }
    kit::Pictures::renderPNG(window, path);
}

} // namespace tf::app
