#pragma once

#include <xcb/xproto.h>

#include <string_view>

namespace tf::X11Atoms {

// The server's atom for a name, made when missing; XCB_ATOM_NONE when the
// server does not answer.
xcb_atom_t intern(xcb_connection_t* connection, std::string_view name);

// The first screen's root window.
xcb_window_t root(xcb_connection_t* connection);

} // namespace tf::X11Atoms
