#pragma once

#include "platform/hotkey/X11ModifierMap.h"

#include <QAbstractNativeEventFilter>
#include <QKeySequence>

#include <xcb/xproto.h>

#include <functional>
#include <vector>

namespace tf {

// Key chords taken for the whole desktop by passive grabs on the root
// window, whatever program has the keyboard. Each chord is grabbed on every
// key that carries its symbol and with every combination of the lock keys,
// in the modifier bits the server's map gives; when the keyboard's map
// changes, every chord is let go and taken again in the new one. Events
// come from the connection's owner: as the toolkit's native event filter,
// or handed to `handle`; the server reports a grabbed key to the owner's
// own window when one of its windows has the focus, else to the root.
class X11KeyGrab final : public QAbstractNativeEventFilter {
public:
    using Pressed = std::function<void(const QKeySequence& chord, uint32_t time)>;
    using Released = std::function<void(const QKeySequence& chord)>;

    X11KeyGrab(xcb_connection_t* connection, Pressed pressed, Released released);
    ~X11KeyGrab() override;
    X11KeyGrab(const X11KeyGrab&) = delete;
    X11KeyGrab& operator=(const X11KeyGrab&) = delete;

    // False, with nothing left grabbed, when the key has no code on this
    // keyboard or another client holds the chord in any lock combination.
    bool grab(const QKeySequence& chord);
    void ungrab(const QKeySequence& chord);
    // Lets every grab go now, while the connection is still open; nothing
    // is asked of the server afterwards.
    void release();

    // True for an event that was one of the grabbed chords (the toolkit has
    // no use for it); a change of the keyboard map takes the chords again.
    bool handle(const xcb_generic_event_t* event);
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Grabbed {
        QKeySequence chord;
        std::vector<xcb_keycode_t> keys;
        uint16_t modifiers = 0;
        std::vector<uint16_t> locks;
        // Pressed and not yet let go.
        bool down = false;
    };

    std::optional<Grabbed> take(const QKeySequence& chord);
    void letGo(const Grabbed& grabbed);
    void regrab();

    xcb_connection_t* connection_;
    xcb_window_t root_;
    uint8_t keyboardEvent_ = 0;
    Pressed pressed_;
    Released released_;
    X11ModifierMap modifiers_;
    std::vector<Grabbed> grabbed_;
    // Chords kept across a map change that made them impossible for now.
    std::vector<QKeySequence> wanted_;
    bool done_ = false;
};

} // namespace tf
