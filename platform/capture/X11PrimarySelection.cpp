/*
 * Reads the PRIMARY selection as a small X client of its own. text() connects, checks that someone
 * owns the selection, then has a Request ask for UTF-8 and, failing that, Latin-1. The owner
 * writes its answer into a property on the Request's window and sends a notify event, which
 * awaitNotify() waits for before the property is read. Both attempts share one deadline, so a slow
 * first answer leaves less time for the second.
 */
#include "platform/capture/X11PrimarySelection.h"

#include "platform/capture/X11Atoms.h"

#include <xcb/xcb.h>

#include <poll.h>

#include <cstdlib>
#include <memory>

namespace tf {
namespace {

using Clock = std::chrono::steady_clock;

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

// xcb_connect returns an object even when it fails, so a connection in error is also given back
// through xcb_disconnect.
struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

// More than the capture keeps of any text; the rest is not fetched.
constexpr uint32_t readLongs = 256 * 1024;

// Holds the window and property the owner answers into. The connection is borrowed and must
// outlive the object; the server removes the window when the connection closes.
class Request {
public:
    Request(xcb_connection_t* connection, Clock::time_point deadline) : connection_(connection), deadline_(deadline)
    {
        window_ = xcb_generate_id(connection_);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, X11Atoms::root(connection_), 0, 0, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        property_ = X11Atoms::intern(connection_, "TF_SELECTION");
        incr_ = X11Atoms::intern(connection_, "INCR");
    }

    // The owner's answer in `target`; none when it refuses or stays mute.
    std::optional<QByteArray> convert(xcb_atom_t target)
    {
        xcb_convert_selection(connection_, window_, XCB_ATOM_PRIMARY, target, property_, XCB_CURRENT_TIME);
        xcb_flush(connection_);
        const std::optional<xcb_atom_t> answered = awaitNotify();
        if (!answered || *answered == XCB_ATOM_NONE)
            return std::nullopt;
        // The 1 deletes the property once it is read to the end, leaving it free for the next
        // conversion. readLongs counts 4-byte units, so up to 1 MiB is fetched.
        const xcb_get_property_cookie_t cookie =
            xcb_get_property(connection_, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, readLongs);
        const std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(
            xcb_get_property_reply(connection_, cookie, nullptr));
        if (!reply || reply->type == incr_ || reply->format != 8)
            return std::nullopt;
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
            xcb_get_property_value_length(reply.get()));
    }

private:
    // Gives the property named in the owner's notify, XCB_ATOM_NONE for a refusal, or nullopt when
    // the deadline passes or the connection breaks.
    std::optional<xcb_atom_t> awaitNotify()
    {
        while (true) {
            // Queued events are drained before poll(): xcb may already have read the notify into
            // memory, and then the socket would not turn readable for it.
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                const std::unique_ptr<xcb_generic_event_t, FreeReply> held(event);
                // The top bit marks an event sent by another client, as the owner's notify is, so
                // it is masked off before comparing.
                if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
                    continue;
                const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
                if (notify->requestor == window_)
                    return notify->property;
            }
            if (xcb_connection_has_error(connection_))
                return std::nullopt;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
            // Less than a millisecond left rounds down to 0 and ends the wait; a negative timeout
            // would make poll() wait without limit.
            if (left.count() <= 0)
                return std::nullopt;
            pollfd ready{xcb_get_file_descriptor(connection_), POLLIN, 0};
            ::poll(&ready, 1, static_cast<int>(left.count()));
        }
    }

    xcb_connection_t* connection_;
    Clock::time_point deadline_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    xcb_atom_t property_ = XCB_ATOM_NONE;
    xcb_atom_t incr_ = XCB_ATOM_NONE;
};

bool hasOwner(xcb_connection_t* connection)
{
    const xcb_get_selection_owner_cookie_t cookie = xcb_get_selection_owner(connection, XCB_ATOM_PRIMARY);
    const std::unique_ptr<xcb_get_selection_owner_reply_t, FreeReply> reply(
        xcb_get_selection_owner_reply(connection, cookie, nullptr));
    return reply && reply->owner != XCB_WINDOW_NONE;
}

} // namespace

std::optional<QString> X11PrimarySelection::text(const QByteArray& display, std::chrono::milliseconds timeout)
{
    const Connection connection(xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr));
    if (xcb_connection_has_error(connection.get()) || !hasOwner(connection.get()))
        return std::nullopt;
    Request request(connection.get(), Clock::now() + timeout);
    // Every owner that speaks UTF-8 offers it; older ones only Latin-1.
    if (const std::optional<QByteArray> utf8 = request.convert(X11Atoms::intern(connection.get(), "UTF8_STRING")))
        return QString::fromUtf8(*utf8);
    if (const std::optional<QByteArray> latin1 = request.convert(XCB_ATOM_STRING))
        return QString::fromLatin1(*latin1);
    return std::nullopt;
}

} // namespace tf
