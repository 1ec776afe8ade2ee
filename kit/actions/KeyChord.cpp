/*
 * Converts shortcuts written for another platform's modifiers into Qt key sequences and display
 * text. sequence handles a table row, a key character with a mask, while shown scans free text for
 * modifier symbols and rewrites each chord it finds. Both look up keys through plainKey and pass
 * modifiers through linuxModifiers, so a menu's shortcut and the text about it agree.
 */
#include "kit/actions/KeyChord.h"

#include <QList>

#include <optional>

namespace tf::kit::KeyChord {

namespace {

// Keys that the tables and texts write as control characters, private-use
// function keys or arrows.
std::optional<Qt::Key> specialKey(char32_t c)
{
    switch (c) {
    case 0x08: return Qt::Key_Backspace; // the Delete key above Return
    case 0x7F: return Qt::Key_Backspace;
    case 0xF728: return Qt::Key_Delete; // forward delete
    case 0x2326: return Qt::Key_Delete; // ⌦
    case 0x232B: return Qt::Key_Backspace; // ⌫
    case U'\r':
    case U'\n':
    case 0x21A9: return Qt::Key_Return; // ↩
    case 0x2305: return Qt::Key_Enter; // ⌅
    case U'\t':
    case 0x21E5: return Qt::Key_Tab; // ⇥
    case 0x1B:
    case 0x238B: return Qt::Key_Escape; // ⎋
    case 0xF700:
    case 0x2191: return Qt::Key_Up;
    case 0xF701:
    case 0x2193: return Qt::Key_Down;
    case 0xF702:
    case 0x2190: return Qt::Key_Left;
    case 0xF703:
    case 0x2192: return Qt::Key_Right;
    case U' ': return Qt::Key_Space;
    default: return std::nullopt;
    }
}

std::optional<Qt::Key> plainKey(char32_t c)
{
    // Special keys come first; the range below leaves out the space and control characters.
    if (auto special = specialKey(c)) {
        return special;
    }
    if (c > U' ' && c < 0x7F) {
        // Qt's key codes of printable ASCII are the upper-case characters.
        const char32_t upper = (c >= U'a' && c <= U'z') ? c - 32 : c;
        // For example 'n' is 110, and 110 - 32 = 78 is both 'N' and Qt::Key_N.
        return Qt::Key(upper);
    }
    return std::nullopt;
}

std::optional<Qt::KeyboardModifier> modifierSymbol(char32_t c)
{
    switch (c) {
    case 0x2318: return Qt::ControlModifier; // ⌘
    case 0x21E7: return Qt::ShiftModifier; // ⇧
    case 0x2325: return Qt::AltModifier; // ⌥
    case 0x2303: return Qt::MetaModifier; // ⌃, mapped by linuxModifiers
    default: return std::nullopt;
    }
}

// The table's Control has no key of its own here: it takes Alt, or Shift
// where Option already took Alt.
Qt::KeyboardModifiers linuxModifiers(Qt::KeyboardModifiers mods)
{
    if (!(mods & Qt::MetaModifier)) {
        return mods;
    }
    // Meta is removed before Alt is tested. Control with Command gives Ctrl+Alt; with Option too,
    // Alt is already there and Shift is added. Different masks can therefore end in the same
    // sequence.
    mods &= ~Qt::KeyboardModifiers(Qt::MetaModifier);
    mods |= (mods & Qt::AltModifier) ? Qt::ShiftModifier : Qt::AltModifier;
    return mods;
}

QString modifiersOnly(Qt::KeyboardModifiers mods)
{
    // Qt's own names and order, without the key.
    const QString withKey = QKeySequence(QKeyCombination(mods, Qt::Key_A)).toString(QKeySequence::NativeText);
    // The key A is one character at the end: "Ctrl+A" becomes "Ctrl+", and the chop leaves "Ctrl".
    QString names = withKey.left(withKey.size() - 1);
    if (names.endsWith(QLatin1Char('+'))) {
        names.chop(1);
    }
    return names;
}

} // namespace

QKeySequence sequence(const QString& key, unsigned mask)
{
    // Counted in code points, so a character stored as a surrogate pair still counts as one.
    const QList<uint> scalars = key.toUcs4();
    if (scalars.size() != 1) {
        return {};
    }
    const char32_t c = scalars.front();
    const auto qtKey = plainKey(c);
    if (!qtKey) {
        return {};
    }
    Qt::KeyboardModifiers mods;
    if (mask & command) {
        mods |= Qt::ControlModifier;
    }
    if (mask & option) {
        mods |= Qt::AltModifier;
    }
    if (mask & control) {
        mods |= Qt::MetaModifier;
    }
    // Taken from the original character, since plainKey has already folded the case: "Z" with
    // command gives Ctrl+Shift+Z.
    if ((mask & shift) || (c >= U'A' && c <= U'Z')) {
        mods |= Qt::ShiftModifier;
    }
    return QKeySequence(QKeyCombination(linuxModifiers(mods), *qtKey));
}

QString shown(const QKeySequence& keys)
{
    return keys.toString(QKeySequence::NativeText);
}

// At each position the inner loop moves j past a run of modifier symbols. For "⌘⇧N" j stops at 2,
// N is the key, and the scan goes on at 3 after writing "Ctrl+Shift+N". An upper-case letter adds
// no Shift here, so "⌘K" is "Ctrl+K".
QString shown(const QString& text)
{
    const QList<uint> scalars = text.toUcs4();
    QString out;
    qsizetype i = 0;
    while (i < scalars.size()) {
        Qt::KeyboardModifiers mods;
        qsizetype j = i;
        while (j < scalars.size()) {
            const auto mod = modifierSymbol(scalars[j]);
            if (!mod) {
                break;
            }
            mods |= *mod;
            ++j;
        }
        if (j == i) {
            // A lone key symbol (↩, ⌫, ⎋) is a chord without modifiers; plain
            // characters stay text.
            const char32_t c = scalars[i];
            // The lower bound keeps spaces, tabs and line breaks as text, though specialKey knows
            // them.
            const bool symbol = c >= 0x2190 && specialKey(c).has_value();
            if (symbol) {
                out += shown(QKeySequence(QKeyCombination(*specialKey(c))));
            } else {
                out += QString::fromUcs4(&c, 1);
            }
            ++i;
            continue;
        }
        std::optional<Qt::Key> key;
        // A space after the modifiers is a separator and not the Space key, so "⌘ x" becomes "Ctrl
        // x".
        if (j < scalars.size() && scalars[j] != U' ') {
            key = plainKey(scalars[j]);
        }
        mods = linuxModifiers(mods);
        if (key) {
            out += shown(QKeySequence(QKeyCombination(mods, *key)));
            i = j + 1;
        } else {
            out += modifiersOnly(mods);
            // The character at j is left for the next round; j is past i here, so the scan still
            // advances.
            i = j;
        }
    }
    return out;
}

} // namespace tf::kit::KeyChord
