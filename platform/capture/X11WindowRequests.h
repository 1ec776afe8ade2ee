#pragma once

#include <xcb/xproto.h>

namespace tf::X11WindowRequests {

// Who asks the window manager to activate a window: a program for its
// own window, or a pager (a user's choice) for another program's.
enum class Source : uint32_t { application = 1, pager = 2 };

// Asks the window manager to make `window` active (_NET_ACTIVE_WINDOW).
// `time` is the user's event that asked (0: none), which lets the window
// manager give the keyboard to a program that was not active.
void activate(xcb_connection_t* connection, xcb_window_t window, uint32_t time, Source source);

// Shows `window` on every workspace: _NET_WM_DESKTOP 0xFFFFFFFF as a
// property (read when the window manager takes the window on) and, with
// the sticky state, as requests (for a window already shown). The toolkit
// rewrites the state property at every map, so asking once before the
// window is shown and once after covers both.
void showOnEveryWorkspace(xcb_connection_t* connection, xcb_window_t window);

} // namespace tf::X11WindowRequests
