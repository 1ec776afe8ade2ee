/*
 * Asks the X screen-saver extension for the idle time over a connection opened once, in the
 * constructor. connection_ is set only when display, extension and info block are all there, so
 * non-null means the server can be asked.
 */
#include "platform/session/X11IdleSource.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace tf {

struct X11IdleSource::Connection {
    Display* display = nullptr;
    XScreenSaverInfo* info = nullptr;

    ~Connection()
    {
        // Either pointer may be null when the constructor gave up halfway.
        if (info)
            XFree(info);
        if (display)
            XCloseDisplay(display);
    }
};

X11IdleSource::X11IdleSource()
{
    auto connection = std::make_unique<Connection>();
    connection->display = XOpenDisplay(nullptr);
    if (!connection->display)
        return;
    int event = 0;
    int error = 0;
    if (!XScreenSaverQueryExtension(connection->display, &event, &error))
        return;
    connection->info = XScreenSaverAllocInfo();
    if (connection->info)
        connection_ = std::move(connection);
}

// Defined here because unique_ptr needs the complete Connection to delete it.
X11IdleSource::~X11IdleSource() = default;

bool X11IdleSource::available() const
{
    return connection_ != nullptr;
}

QCoro::Task<std::optional<double>> X11IdleSource::secondsSinceLastInput()
{
    if (!connection_)
        co_return std::nullopt;
    if (!XScreenSaverQueryInfo(connection_->display, DefaultRootWindow(connection_->display), connection_->info))
        co_return std::nullopt;
    // The server counts in milliseconds: 1500 becomes 1.5.
    co_return static_cast<double>(connection_->info->idle) / 1000.0;
}

} // namespace tf
