#pragma once

#include <Qt>

#include <xcb/xproto.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace tf {

// Which of the server's eight modifier bits the chord's modifiers and the
// lock keys are, as the server's modifier map says now: Alt, Super (Qt's
// Meta) and Num Lock move between Mod1 … Mod5 from one keyboard layout to
// another.
struct X11ModifierMap {
    uint16_t alt = 0;
    uint16_t meta = 0;
    uint16_t numLock = 0;
    uint16_t scrollLock = 0;

    // None when the server does not answer.
    static std::optional<X11ModifierMap> read(xcb_connection_t* connection);

    // The bits of a chord's modifiers; none when one has no key on this
    // keyboard.
    std::optional<uint16_t> bits(Qt::KeyboardModifiers modifiers) const;
    // Shift, Control, Alt and Meta: the bits a chord is judged by.
    uint16_t chordBits() const;
    // Every combination of Caps, Num and Scroll Lock, the empty one first:
    // a grab holds for each, or a lit lamp would let the chord through.
    std::vector<uint16_t> lockCombinations() const;
};

} // namespace tf
