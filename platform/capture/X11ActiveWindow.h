#pragma once

#include <QString>

#include <xcb/xproto.h>

#include <optional>

namespace tf {

// The window the window manager says is active (_NET_ACTIVE_WINDOW), with
// what tells its program: the class of WM_CLASS, the process of
// _NET_WM_PID and the title. A field the window does not set stays empty.
struct X11ActiveWindow {
    xcb_window_t window = XCB_WINDOW_NONE;
    std::optional<QString> windowClass;
    qint64 processID = 0;
    std::optional<QString> title;

    // None without a window manager that names an active window, or when
    // that window is gone.
    static std::optional<X11ActiveWindow> read(xcb_connection_t* connection);
};

} // namespace tf
