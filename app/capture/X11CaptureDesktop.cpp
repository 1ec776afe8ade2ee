#include "app/capture/X11CaptureDesktop.h"

#include "app/capture/GlobalHotKey.h"
#include "app/capture/QuickCapturePanel.h"
#include "app/capture/X11CaptureSystem.h"
#include "app/capture/X11HotKeyGrabber.h"
#include "platform/capture/X11WindowRequests.h"

#include <QGuiApplication>
#include <QWidget>

#include <memory>

namespace tf::app {
namespace {

struct Installed {
    std::unique_ptr<X11CaptureSystem> capture;
    std::unique_ptr<X11HotKeyGrabber> grabber;
};

Installed& installed()
{
    static Installed shared;
    return shared;
}

void uninstall()
{
    Installed& parts = installed();
    currentCaptureHotKey().reset();
    captureHotKeyGrabber() = nullptr;
    if (parts.grabber)
        parts.grabber->release();
    parts.grabber.reset();
    QuickCapturePanel::Desktop& desktop = QuickCapturePanel::desktop();
    desktop.capture = nullptr;
    desktop.takeKeyboard = nullptr;
    desktop.returnTo = nullptr;
    desktop.showEverywhere = nullptr;
    parts.capture.reset();
}

} // namespace

void installX11CaptureDesktop()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* connection = x11->connection();
    Installed& parts = installed();
    if (!parts.grabber) {
        parts.capture = std::make_unique<X11CaptureSystem>(connection);
        parts.grabber = std::make_unique<X11HotKeyGrabber>(connection);
        QObject::connect(qGuiApp, &QCoreApplication::aboutToQuit, qGuiApp, uninstall);
        // An application that ends without its event loop: the post
        // routines run before the toolkit closes its connection.
        qAddPostRoutine(uninstall);
    }
    captureHotKeyGrabber() = parts.grabber.get();
    QuickCapturePanel::Desktop& desktop = QuickCapturePanel::desktop();
    desktop.capture = parts.capture.get();
    // The key press's time lets the window manager hand the keyboard to a
    // program that was not active.
    desktop.takeKeyboard = [connection](QWidget& window, quint32 time) {
        if (time == 0) {
            window.activateWindow();
            return;
        }
        X11WindowRequests::activate(connection, static_cast<xcb_window_t>(window.winId()), time,
            X11WindowRequests::Source::application);
    };
    // Going back is the user's own choice, as a pager's would be.
    desktop.returnTo = [connection](const RunningApplication& application) {
        if (application.window != 0)
            X11WindowRequests::activate(connection, application.window, XCB_CURRENT_TIME,
                X11WindowRequests::Source::pager);
    };
    desktop.showEverywhere = [connection](QWidget& window) {
        X11WindowRequests::showOnEveryWorkspace(connection, static_cast<xcb_window_t>(window.winId()));
    };
}

} // namespace tf::app
