/*
 * Reads the server's modifier map and turns Qt modifiers into the server's bits. read collects the
 * bits of Alt, Super, Num Lock and Scroll Lock through note; the other methods work from those
 * four fields without asking the server again. bits and chordBits serve the chord itself, while
 * lockCombinations gives the extra states under which it has to be grabbed.
 */
#include "platform/hotkey/X11ModifierMap.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace tf {
namespace {

constexpr xcb_keysym_t altLeft = 0xffe9;
constexpr xcb_keysym_t altRight = 0xffea;
constexpr xcb_keysym_t superLeft = 0xffeb;
constexpr xcb_keysym_t superRight = 0xffec;
constexpr xcb_keysym_t numLockKey = 0xff7f;
constexpr xcb_keysym_t scrollLockKey = 0xff14;

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

struct FreeSymbols {
    void operator()(xcb_key_symbols_t* symbols) const { xcb_key_symbols_free(symbols); }
};

// Bits are added rather than assigned, since left and right keys, or one key's several columns,
// may each report the same modifier.
void note(X11ModifierMap& map, xcb_keysym_t symbol, uint16_t bit)
{
    if (symbol == altLeft || symbol == altRight)
        map.alt |= bit;
    else if (symbol == superLeft || symbol == superRight)
        map.meta |= bit;
    else if (symbol == numLockKey)
        map.numLock |= bit;
    else if (symbol == scrollLockKey)
        map.scrollLock |= bit;
}

} // namespace

std::optional<X11ModifierMap> X11ModifierMap::read(xcb_connection_t* connection)
{
    const xcb_get_modifier_mapping_cookie_t cookie = xcb_get_modifier_mapping(connection);
    const std::unique_ptr<xcb_get_modifier_mapping_reply_t, FreeReply> reply(
        xcb_get_modifier_mapping_reply(connection, cookie, nullptr));
    const std::unique_ptr<xcb_key_symbols_t, FreeSymbols> symbols(xcb_key_symbols_alloc(connection));
    if (!reply || !symbols)
        return std::nullopt;
    X11ModifierMap map;
    const xcb_keycode_t* keys = xcb_get_modifier_mapping_keycodes(reply.get());
    const int perModifier = reply->keycodes_per_modifier;
    // Shift, Lock and Control have fixed bits; Mod1 … Mod5 are looked up.
    for (int modifier = 3; modifier < 8; ++modifier) {
        // Modifier 3 is Mod1 with bit 0x08, and modifier 6 is Mod4 with bit 0x40.
        const auto bit = static_cast<uint16_t>(1U << modifier);
        for (int i = 0; i < perModifier; ++i) {
            // The reply is a flat table with perModifier slots for each modifier: with 4 slots,
            // modifier 6 has entries 24 to 27. Unused slots hold 0.
            const xcb_keycode_t key = keys[modifier * perModifier + i];
            if (key == 0)
                continue;
            // The symbol may sit in a shifted column only, so the first four are looked at.
            for (int column = 0; column < 4; ++column)
                note(map, xcb_key_symbols_get_keysym(symbols.get(), key, column), bit);
        }
    }
    return map;
}

std::optional<uint16_t> X11ModifierMap::bits(Qt::KeyboardModifiers modifiers) const
{
    uint16_t result = 0;
    if (modifiers & Qt::ShiftModifier)
        result |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        result |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier) {
        // Leaving the missing bit out would grab a wider chord: Alt+W would become a plain W.
        if (alt == 0)
            return std::nullopt;
        result |= alt;
    }
    if (modifiers & Qt::MetaModifier) {
        if (meta == 0)
            return std::nullopt;
        result |= meta;
    }
    return result;
}

uint16_t X11ModifierMap::chordBits() const
{
    return XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | alt | meta;
}

std::vector<uint16_t> X11ModifierMap::lockCombinations() const
{
    // Caps Lock has a fixed bit, so this list starts with it unless Caps is excluded below; two
    // locks on one bit count once.
    std::vector<uint16_t> locks;
    for (const uint16_t lock : {static_cast<uint16_t>(XCB_MOD_MASK_LOCK), numLock, scrollLock}) {
        // A lock on no key, or on a chord's bit, adds nothing to grab.
        if (lock != 0 && (lock & chordBits()) == 0 && std::find(locks.begin(), locks.end(), lock) == locks.end())
            locks.push_back(lock);
    }
    std::vector<uint16_t> combinations;
    // Each subset number picks locks by its bits. With locks 0x02 and 0x10 the results are 0,
    // 0x02, 0x10 and 0x12; with none, just 0.
    for (uint32_t subset = 0; subset < (1U << locks.size()); ++subset) {
        uint16_t bits = 0;
        for (std::size_t i = 0; i < locks.size(); ++i) {
            if (subset & (1U << i))
                bits |= locks[i];
        }
        combinations.push_back(bits);
    }
    return combinations;
}

} // namespace tf
