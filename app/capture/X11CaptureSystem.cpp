/*
 * Answers the capture questions from the X server: the active window stands for the front program,
 * and the PRIMARY selection for its selected text. The identifier given to this process's own
 * windows is the one ownBundleID() returns, so a caller can tell them from other programs by
 * comparing the two.
 */
#include "app/capture/X11CaptureSystem.h"

#include "platform/capture/X11ActiveWindow.h"
#include "platform/capture/X11PrimarySelection.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

namespace tf::app {

X11CaptureSystem::X11CaptureSystem(xcb_connection_t* connection) : connection_(connection) {}

std::optional<RunningApplication> X11CaptureSystem::frontmostApplication()
{
    const std::optional<X11ActiveWindow> active = X11ActiveWindow::read(connection_);
    if (!active)
        return std::nullopt;
    // The window class serves as identifier and as shown name. The window is kept too, since going
    // back to the program later needs it.
    RunningApplication application;
    application.bundleID = active->windowClass;
    application.processID = active->processID;
    application.localizedName = active->windowClass;
    application.window = active->window;
    // Whatever class the toolkit gave one of our windows, it is ours.
    if (active->processID == QCoreApplication::applicationPid())
        application.bundleID = ownBundleID();
    return application;
}

std::optional<QString> X11CaptureSystem::ownBundleID()
{
    // Without a desktop file name the application's name steps in, so that our windows still have
    // an identifier.
    const QString name = QGuiApplication::desktopFileName();
    return name.isEmpty() ? QCoreApplication::applicationName() : name;
}

std::vector<RunningApplication> X11CaptureSystem::runningApplications(const QString&)
{
    return {};
}

bool X11CaptureSystem::trusted()
{
    return true;
}

// PRIMARY is one for the whole display, so the application passed in makes no difference to the
// answer.
std::optional<QString> X11CaptureSystem::selectedText(const RunningApplication&)
{
    // Asking the server for our own selection would wait on ourselves.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard && clipboard->ownsSelection())
        return clipboard->text(QClipboard::Selection);
    return X11PrimarySelection::text();
}

std::optional<QString> X11CaptureSystem::runScript(const QString&)
{
    return std::nullopt;
}

} // namespace tf::app
