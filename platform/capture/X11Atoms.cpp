/*
 * Looks up atoms and the root window for the X11 capture code, returning a none value when there
 * is nothing to give.
 */
#include "platform/capture/X11Atoms.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace tf::X11Atoms {

// Waits for the server on each call and caches nothing; the length goes along, so name needs no
// ending zero.
xcb_atom_t intern(xcb_connection_t* connection, std::string_view name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data());
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

xcb_window_t root(xcb_connection_t* connection)
{
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    if (screens.rem <= 0)
        return XCB_WINDOW_NONE;
    return screens.data->root;
}

} // namespace tf::X11Atoms
