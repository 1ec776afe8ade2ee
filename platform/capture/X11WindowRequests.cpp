/*
 * Asks things of the window manager by client messages sent to the root window. Both public calls
 * look up their atoms, queue the messages through sendToWindowManager() and flush at the end, so
 * nothing is left in xcb's buffer. No answer is awaited, so callers do not learn whether the
 * window manager complied.
 */
#include "platform/capture/X11WindowRequests.h"

#include "platform/capture/X11Atoms.h"

#include <xcb/xcb.h>

#include <array>

namespace tf::X11WindowRequests {
namespace {

constexpr uint32_t everyWorkspace = 0xFFFFFFFF;
constexpr uint32_t addState = 1;

// `window` is the window meant, while the event goes to the root, where the window manager listens
// through the substructure masks. Without an atom for the type nothing is sent. The caller
// flushes.
void sendToWindowManager(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t type,
    const std::array<uint32_t, 5>& data)
{
    if (type == XCB_ATOM_NONE)
        return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    for (std::size_t i = 0; i < data.size(); ++i)
        message.data.data32[i] = data[i];
    xcb_send_event(connection, 0, X11Atoms::root(connection),
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&message));
}

} // namespace

void activate(xcb_connection_t* connection, xcb_window_t window, uint32_t time, Source source)
{
    sendToWindowManager(connection, window, X11Atoms::intern(connection, "_NET_ACTIVE_WINDOW"),
        {static_cast<uint32_t>(source), time, XCB_WINDOW_NONE, 0, 0});
    xcb_flush(connection);
}

void showOnEveryWorkspace(xcb_connection_t* connection, xcb_window_t window)
{
    const xcb_atom_t desktop = X11Atoms::intern(connection, "_NET_WM_DESKTOP");
    const xcb_atom_t state = X11Atoms::intern(connection, "_NET_WM_STATE");
    const xcb_atom_t sticky = X11Atoms::intern(connection, "_NET_WM_STATE_STICKY");
    if (desktop != XCB_ATOM_NONE)
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, desktop, XCB_ATOM_CARDINAL, 32, 1,
            &everyWorkspace);
    sendToWindowManager(connection, window, desktop, {everyWorkspace, 1, 0, 0, 0});
    // The fourth number, like the second in the message above, says that a program asks and not a
    // pager.
    sendToWindowManager(connection, window, state, {addState, sticky, XCB_ATOM_NONE, 1, 0});
    xcb_flush(connection);
}

} // namespace tf::X11WindowRequests
