/*
 * Answers true unless the program runs on xcb with a usable connection and no compositor is found
 * running for screen 0.
 */
#include "kit/desktop/Compositing.h"

#include "platform/display/X11Compositor.h"

#include <QGuiApplication>

namespace tf::kit {

bool windowsSeeThrough()
{
    if (!qGuiApp || QGuiApplication::platformName() != QStringLiteral("xcb")) {
        return true;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return !x11 || !x11->connection() || X11Compositor::running(x11->connection(), 0);
}

} // namespace tf::kit
