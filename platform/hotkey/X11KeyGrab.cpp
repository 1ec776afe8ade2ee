/*
 * Takes key chords as passive grabs on the X root window and reports their presses and releases
 * through two callbacks. A chord passed to grab goes through take and is recorded in grabbed_, the
 * grabs now held, and in wanted_, the chords asked for, once the server has accepted all its
 * requests. Events come in through handle, which matches keys against grabbed_ or, when the
 * keyboard changes, has regrab rebuild grabbed_ from wanted_. After release has set done_, grab,
 * ungrab and regrab return without a request to the server.
 */
#include "platform/hotkey/X11KeyGrab.h"

#include "platform/capture/X11Atoms.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <utility>
#include <cstdlib>
#include <memory>

namespace tf {
namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

struct FreeSymbols {
    void operator()(xcb_key_symbols_t* symbols) const { xcb_key_symbols_free(symbols); }
};

// The extension's events of a new keyboard and a changed map.
constexpr uint8_t newKeyboardNotify = 0;
constexpr uint8_t mapNotify = 1;

// The key symbol of a chord's key: Latin-1 keys are their lower-case
// character, function keys a run from F1.
std::optional<xcb_keysym_t> keySymbol(Qt::Key key)
{
    // Qt numbers letter keys by their capitals, while the keyboard map lists the unshifted symbol:
    // Key_W is 0x57 and becomes 0x77, 'w'.
    if (key >= Qt::Key_Space && key <= Qt::Key_ydiaeresis)
        return static_cast<xcb_keysym_t>(QChar(static_cast<char16_t>(key)).toLower().unicode());
    // F5 gives 0xffbe + 4 = 0xffc2. A key outside both ranges has no symbol here, and take refuses
    // its chord.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return static_cast<xcb_keysym_t>(0xffbe + (key - Qt::Key_F1));
    return std::nullopt;
}

// The table is fetched anew on each call, so a regrab sees the changed map. An empty result means
// that no key carries the symbol or that the table could not be had.
std::vector<xcb_keycode_t> keysFor(xcb_connection_t* connection, xcb_keysym_t symbol)
{
    const std::unique_ptr<xcb_key_symbols_t, FreeSymbols> symbols(xcb_key_symbols_alloc(connection));
    std::vector<xcb_keycode_t> keys;
    if (!symbols)
        return keys;
    const std::unique_ptr<xcb_keycode_t, FreeReply> found(xcb_key_symbols_get_keycode(symbols.get(), symbol));
    for (const xcb_keycode_t* key = found.get(); key && *key != XCB_NO_SYMBOL; ++key) {
        // A key that carries the symbol in several columns can be listed more than once; one entry
        // is enough to grab it.
        if (std::find(keys.begin(), keys.end(), *key) == keys.end())
            keys.push_back(*key);
    }
    return keys;
}

// The server assigns extension event numbers at run time, so this one has to be asked for. Zero
// stands for no extension or no reply, and handle then skips that check.
uint8_t keyboardExtensionEvent(xcb_connection_t* connection)
{
    constexpr std::string_view name = "XKEYBOARD";
    const xcb_query_extension_cookie_t cookie =
        xcb_query_extension(connection, static_cast<uint16_t>(name.size()), name.data());
    const std::unique_ptr<xcb_query_extension_reply_t, FreeReply> reply(
        xcb_query_extension_reply(connection, cookie, nullptr));
    return reply && reply->present ? reply->first_event : 0;
}

} // namespace

// If the modifier map cannot be read, an empty one is used: chords with Alt or Meta are then
// refused until a regrab reads a real map.
X11KeyGrab::X11KeyGrab(xcb_connection_t* connection, Pressed pressed, Released released)
    : connection_(connection),
      root_(X11Atoms::root(connection)),
      keyboardEvent_(keyboardExtensionEvent(connection)),
      pressed_(std::move(pressed)),
      released_(std::move(released)),
      modifiers_(X11ModifierMap::read(connection).value_or(X11ModifierMap{}))
{
}

X11KeyGrab::~X11KeyGrab()
{
    release();
}

// Runs once; the destructor's later call returns at done_, so the connection may be closed between
// an explicit release and destruction.
void X11KeyGrab::release()
{
    if (done_)
        return;
    done_ = true;
    for (const Grabbed& grabbed : grabbed_)
        letGo(grabbed);
    grabbed_.clear();
    wanted_.clear();
    xcb_flush(connection_);
}

bool X11KeyGrab::grab(const QKeySequence& chord)
{
    if (done_ || chord.isEmpty())
        return false;
    std::optional<Grabbed> grabbed = take(chord);
    if (!grabbed)
        return false;
    grabbed_.push_back(std::move(*grabbed));
    wanted_.push_back(chord);
    return true;
}

void X11KeyGrab::ungrab(const QKeySequence& chord)
{
    if (done_)
        return;
    const auto found = std::find_if(grabbed_.begin(), grabbed_.end(),
        [&](const Grabbed& grabbed) { return grabbed.chord == chord; });
    if (found != grabbed_.end()) {
        letGo(*found);
        grabbed_.erase(found);
        xcb_flush(connection_);
    }
    // Done even when no grab was found: a chord that the last map change made impossible is only
    // in wanted_, and would otherwise come back with the next map.
    wanted_.erase(std::remove(wanted_.begin(), wanted_.end(), chord), wanted_.end());
}

// Only the first combination of the sequence is used, so the chord must not be empty; grab checks
// that before calling.
std::optional<X11KeyGrab::Grabbed> X11KeyGrab::take(const QKeySequence& chord)
{
    const QKeyCombination combination = chord[0];
    const std::optional<xcb_keysym_t> symbol = keySymbol(combination.key());
    const std::optional<uint16_t> modifiers = modifiers_.bits(combination.keyboardModifiers());
    if (!symbol || !modifiers)
        return std::nullopt;
    // The keys, bits and locks used are kept with the chord, because letGo must name the same ones
    // even after the map has changed.
    Grabbed grabbed{chord, keysFor(connection_, *symbol), *modifiers, modifiers_.lockCombinations()};
    if (grabbed.keys.empty())
        return std::nullopt;
    // All requests are sent before any answer is awaited, which saves a round trip for each. Two
    // keys and four lock combinations make eight requests.
    std::vector<xcb_void_cookie_t> cookies;
    for (const xcb_keycode_t key : grabbed.keys) {
        for (const uint16_t lock : grabbed.locks)
            cookies.push_back(xcb_grab_key_checked(connection_, 1, root_, grabbed.modifiers | lock, key,
                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    bool refused = false;
    // Every cookie is checked, even after a refusal, so that no error is left to turn up later in
    // the event queue.
    for (const xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
            refused = true;
            std::free(error);
        }
    }
    if (refused) {
        // Ungrabbing what another client holds leaves its grab alone.
        letGo(grabbed);
        xcb_flush(connection_);
        return std::nullopt;
    }
    return grabbed;
}

// Only queues the requests; callers flush.
void X11KeyGrab::letGo(const Grabbed& grabbed)
{
    for (const xcb_keycode_t key : grabbed.keys) {
        for (const uint16_t lock : grabbed.locks)
            xcb_ungrab_key(connection_, key, root_, grabbed.modifiers | lock);
    }
}

// The old grabs go first, with their old key codes and bits, and only then is the new map read.
// Chords that cannot be taken now stay in wanted_ for the next change.
void X11KeyGrab::regrab()
{
    if (done_)
        return;
    for (const Grabbed& grabbed : grabbed_)
        letGo(grabbed);
    grabbed_.clear();
    modifiers_ = X11ModifierMap::read(connection_).value_or(modifiers_);
    for (const QKeySequence& chord : wanted_) {
        if (std::optional<Grabbed> grabbed = take(chord))
            grabbed_.push_back(std::move(*grabbed));
    }
    xcb_flush(connection_);
}

bool X11KeyGrab::handle(const xcb_generic_event_t* event)
{
    // The top bit marks events sent by another client and is not part of the type.
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_MAPPING_NOTIFY) {
        const auto* mapping = reinterpret_cast<const xcb_mapping_notify_event_t*>(event);
        // A remapped pointer button moves no key. Returning false lets the toolkit see the change
        // of map as well.
        if (mapping->request != XCB_MAPPING_POINTER)
            regrab();
        return false;
    }
    if (keyboardEvent_ != 0 && type == keyboardEvent_) {
        // The keyboard extension's own kind of event sits in the second byte.
        if (event->pad0 == newKeyboardNotify || event->pad0 == mapNotify)
            regrab();
        return false;
    }
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    // The grab reports to the program's own window when that has the
    // focus, else to the root: both are the chord.
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    // Lock and mouse button bits are masked off. With Alt on 0x08 and Meta on 0x40, a state of
    // 0x5a, which has Caps Lock and 0x10 lit, becomes 0x48 and matches Meta+Alt.
    const uint16_t state = key->state & modifiers_.chordBits();
    for (Grabbed& grabbed : grabbed_) {
        if (std::find(grabbed.keys.begin(), grabbed.keys.end(), key->detail) == grabbed.keys.end())
            continue;
        // A release counts whatever was let go before it, but only after a
        // press of the chord: the same key typed alone into the program's
        // window stays the window's.
        if (type == XCB_KEY_RELEASE) {
            // The exchange tests and clears the mark in one step, so a press in the program's own
            // window accounts for one release there.
            if (!std::exchange(grabbed.down, false) && key->event != root_)
                continue;
            released_(grabbed.chord);
            return true;
        }
        if (state == grabbed.modifiers) {
            grabbed.down = true;
            pressed_(grabbed.chord, key->time);
            return true;
        }
    }
    return false;
}

bool X11KeyGrab::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    return handle(static_cast<const xcb_generic_event_t*>(message));
}

} // namespace tf
