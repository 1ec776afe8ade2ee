#pragma once

#include <xcb/xproto.h>

namespace tf::X11Compositor {

// Whether a compositing manager owns the screen's _NET_WM_CM_S selection:
// only then do see-through pixels of a window show what lies behind it.
// Without one they show black.
bool running(xcb_connection_t* connection, int screen);

} // namespace tf::X11Compositor
