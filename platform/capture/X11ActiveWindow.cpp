/*
 * Asks the X server which window is marked active and collects its class, process and title.
 * read() takes the window from a property of the root, checks that it still exists, then fills the
 * fields through helpers that share property(). Each lookup is a blocking round trip, and a
 * missing property gives an empty result instead of an error, so a window that closes midway
 * leaves fields unset.
 */
#include "platform/capture/X11ActiveWindow.h"

#include "platform/capture/X11Atoms.h"

#include <QList>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace tf {
namespace {

// xcb allocates replies with malloc, so they go back through free, not delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
using PropertyReply = std::unique_ptr<xcb_get_property_reply_t, FreeReply>;

// Enough for any class or title a person reads; longer values are cut.
constexpr uint32_t propertyLongs = 4096;

// Null means no value: the name is no atom, the request failed or the window lacks the property.
// With a null error argument xcb drops the error, so a vanished window shows up here as a null
// reply. propertyLongs counts 4-byte units, so at most 16384 bytes arrive.
PropertyReply property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    if (name == XCB_ATOM_NONE)
        return nullptr;
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, window, name, type, 0, propertyLongs);
    PropertyReply reply(xcb_get_property_reply(connection, cookie, nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE)
        return nullptr;
    return reply;
}

std::optional<uint32_t> cardinal(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    const PropertyReply reply = property(connection, window, name, type);
    // Another program writes the property, so its shape is checked before four bytes are read as a
    // number.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
}

// Copies the bytes, so the result outlives the reply, which must not be null.
QByteArray bytes(const PropertyReply& reply)
{
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
        xcb_get_property_value_length(reply.get()));
}

// WM_CLASS holds the instance and then the class, each ended by a zero.
std::optional<QString> classOf(xcb_connection_t* connection, xcb_window_t window)
{
    const PropertyReply reply = property(connection, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    if (!reply || reply->format != 8)
        return std::nullopt;
    const QList<QByteArray> parts = bytes(reply).split('\0');
    // An instance "editor" with its zero and nothing more splits into "editor" and an empty part,
    // which counts as no class.
    if (parts.size() < 2 || parts[1].isEmpty())
        return std::nullopt;
    return QString::fromLatin1(parts[1]);
}

// Prefers the UTF-8 _NET_WM_NAME and falls back to WM_NAME, read as Latin-1.
std::optional<QString> titleOf(xcb_connection_t* connection, xcb_window_t window)
{
    const xcb_atom_t utf8 = X11Atoms::intern(connection, "UTF8_STRING");
    if (const PropertyReply reply = property(connection, window, X11Atoms::intern(connection, "_NET_WM_NAME"), utf8);
        reply && reply->format == 8)
        return QString::fromUtf8(bytes(reply));
    if (const PropertyReply reply = property(connection, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
        reply && reply->format == 8)
        return QString::fromLatin1(bytes(reply));
    return std::nullopt;
}

} // namespace

std::optional<X11ActiveWindow> X11ActiveWindow::read(xcb_connection_t* connection)
{
    const xcb_window_t root = X11Atoms::root(connection);
    const std::optional<uint32_t> active =
        cardinal(connection, root, X11Atoms::intern(connection, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    if (!active || *active == XCB_WINDOW_NONE)
        return std::nullopt;
    // A window that went away answers no attributes.
    const xcb_get_window_attributes_cookie_t alive = xcb_get_window_attributes(connection, *active);
    if (!std::unique_ptr<xcb_get_window_attributes_reply_t, FreeReply>(
            xcb_get_window_attributes_reply(connection, alive, nullptr)))
        return std::nullopt;
    X11ActiveWindow window;
    window.window = *active;
    window.windowClass = classOf(connection, *active);
    window.processID = cardinal(connection, *active, X11Atoms::intern(connection, "_NET_WM_PID"), XCB_ATOM_CARDINAL)
                           .value_or(0);
    window.title = titleOf(connection, *active);
    return window;
}

} // namespace tf
