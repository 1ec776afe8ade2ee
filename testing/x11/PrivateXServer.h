#pragma once

#include <QProcess>
#include <QStandardPaths>

#include <xcb/xcb.h>

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>

namespace tf::testing {

// An Xvfb of the test's own on a display the server picks (-displayfd),
// so tests never meet a desktop's windows or each other's. It keeps its
// state when its last client leaves (-noreset): a test's clients come and
// go, and a reset would drop a selection just taken.
class PrivateXServer {
public:
    PrivateXServer()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            return;
        server_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                  QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                                  QStringLiteral("-noreset"),
                                                  QStringLiteral("-screen"), QStringLiteral("0"),
                                                  QStringLiteral("1280x800x24")});
        if (!server_.waitForStarted(5000) || !server_.waitForReadyRead(10000))
            return;
        display_ = ":" + server_.readLine().trimmed();
    }
    ~PrivateXServer()
    {
        server_.kill();
        server_.waitForFinished(5000);
    }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool running() const { return display_.size() > 1; }
    const QByteArray& display() const { return display_; }

private:
    QProcess server_;
    QByteArray display_;
};

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using XConnection = std::unique_ptr<xcb_connection_t, Disconnect>;

inline XConnection connectTo(const PrivateXServer& server)
{
    return XConnection(xcb_connect(server.display().constData(), nullptr));
}

inline xcb_window_t rootOf(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// Waits until the server has handled everything sent so far.
inline void roundTrip(xcb_connection_t* connection)
{
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// Hands the connection's events to `handle` until `done` says so; false
// when nothing satisfying came for a long while (a failure, not a pause).
inline bool pumpUntil(xcb_connection_t* connection, const std::function<void(const xcb_generic_event_t*)>& handle,
    const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    xcb_flush(connection);
    while (!done()) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            handle(event);
            std::free(event);
        }
        if (done())
            return true;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || xcb_connection_has_error(connection))
            return false;
        pollfd ready{xcb_get_file_descriptor(connection), POLLIN, 0};
        ::poll(&ready, 1, static_cast<int>(left.count()));
    }
    return true;
}

inline xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection,
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::char_traits<char>::length(name)), name), nullptr);
    xcb_atom_t value = XCB_ATOM_NONE;
    if (reply)
        value = reply->atom;
    std::free(reply);
    return value;
}

} // namespace tf::testing
