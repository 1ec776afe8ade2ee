#pragma once

#include "app/capture/HotKeyGrabber.h"

#include <xcb/xproto.h>

#include <memory>

namespace tf {
class X11KeyGrab;
}

namespace tf::app {

// The desktop's grabber on an X11 session: root-window grabs on the
// toolkit's own connection, whose events reach it as a native event filter.
class X11HotKeyGrabber final : public HotKeyGrabber {
    Q_OBJECT

public:
    explicit X11HotKeyGrabber(xcb_connection_t* connection, QObject* parent = nullptr);
    ~X11HotKeyGrabber() override;

    bool grab(const QKeySequence& chord) override;
    void ungrab(const QKeySequence& chord) override;
    // Every chord let go while the connection is open; the grabber asks
    // nothing more of the server.
    void release();

private:
    std::unique_ptr<X11KeyGrab> grab_;
};

} // namespace tf::app
