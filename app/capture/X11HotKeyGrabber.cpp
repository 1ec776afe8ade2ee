/*
 * Passes chords on to an X11KeyGrab and turns its two callbacks into the pressed and released
 * signals. The key grab is also the application's native event filter for as long as this object
 * lives.
 */
#include "app/capture/X11HotKeyGrabber.h"

#include "platform/hotkey/X11KeyGrab.h"

#include <QCoreApplication>

namespace tf::app {

X11HotKeyGrabber::X11HotKeyGrabber(xcb_connection_t* connection, QObject* parent)
    : HotKeyGrabber(parent),
      grab_(std::make_unique<X11KeyGrab>(
          connection, [this](const QKeySequence& chord, uint32_t time) { emit pressed(chord, time); },
          [this](const QKeySequence& chord) { emit released(chord); }))
{
    // Key events reach the grab only through this filter, so the application must exist before a
    // grabber is made.
    QCoreApplication::instance()->installNativeEventFilter(grab_.get());
}

X11HotKeyGrabber::~X11HotKeyGrabber()
{
    // The application may already be gone, and then there is nothing to remove the filter from.
    // Otherwise it is removed while grab_ still exists.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeNativeEventFilter(grab_.get());
}

bool X11HotKeyGrabber::grab(const QKeySequence& chord)
{
    return grab_->grab(chord);
}

void X11HotKeyGrabber::ungrab(const QKeySequence& chord)
{
    grab_->ungrab(chord);
}

void X11HotKeyGrabber::release()
{
    grab_->release();
}

} // namespace tf::app
