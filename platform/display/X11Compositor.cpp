/*
 * Asks the X server who owns the screen's compositor selection, "_NET_WM_CM_S0" for screen 0, and
 * waits for the answer.
 */
#include "platform/display/X11Compositor.h"

#include "platform/capture/X11Atoms.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

namespace tf::X11Compositor {

bool running(xcb_connection_t* connection, int screen)
{
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    const xcb_atom_t selection = X11Atoms::intern(connection, name);
    if (selection == XCB_ATOM_NONE) {
        return false;
    }
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    // A failed request gives a null reply, which counts as no owner; std::free accepts it too.
    const bool owned = reply && reply->owner != XCB_WINDOW_NONE;
    std::free(reply);
    return owned;
}

} // namespace tf::X11Compositor
