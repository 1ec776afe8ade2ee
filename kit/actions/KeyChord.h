#pragma once

#include <QKeySequence>
#include <QString>

// The menu tables write a shortcut as one key character and a modifier mask
// of the platform the program was designed on. Command becomes Ctrl and
// Option Alt; no chord uses Meta, which belongs to the desktop: Control
// becomes Alt too, and with Option as well Alt+Shift. A text that shows a
// shortcut ("⌘K", " (⌘D)") shows the Linux form ("Ctrl+K").
namespace tf::kit::KeyChord {

// The modifier masks of the tables.
enum Mask : unsigned {
    shift = 0x20000,
    control = 0x40000,
    option = 0x80000,
    command = 0x100000,
};

// The key of a table row: `key` is one character ("n", "Z", ",", U+0008 for
// the Delete key); an upper-case letter implies Shift. An empty or unknown
// key gives an empty sequence.
QKeySequence sequence(const QString& key, unsigned mask = command);

// `text` with every chord written in modifier symbols ("⌘⇧N", "⌥↩", a lone
// "⌘") replaced by its Linux form ("Ctrl+Shift+N", "Alt+Return", "Ctrl");
// everything else is kept as it is.
QString shown(const QString& text);

// A sequence as the menus and tool tips show it ("Ctrl+K").
QString shown(const QKeySequence& keys);

} // namespace tf::kit::KeyChord
