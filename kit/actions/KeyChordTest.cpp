/*
 * Pins the conversion of table rows to key sequences and of symbol chords inside text to their
 * written form, one table of cases for each.
 */
#include "kit/actions/KeyChord.h"

#include <gtest/gtest.h>

using namespace tf::kit;

// Meta is the desktop's: the table's Control takes Alt, or Shift beside Option.
TEST(KeyChord, TableChordsBecomeCtrlAltChordsWithoutMeta)
{
    struct Case {
        QString key;
        unsigned mask;
        QKeySequence expected;
    };
    // Option and Control each turn "n" with command into Ctrl+Alt+N; only both together add Shift.
    // In the "s" row Shift comes from the mask itself, and Control still becomes Alt. The empty
    // key and "ab" are not one character, so they give an empty sequence.
    const Case cases[] = {
        {"n", KeyChord::command, QKeySequence("Ctrl+N")},
        {"n", KeyChord::command | KeyChord::shift, QKeySequence("Ctrl+Shift+N")},
        {"n", KeyChord::command | KeyChord::option, QKeySequence("Ctrl+Alt+N")},
        {"n", KeyChord::command | KeyChord::control, QKeySequence("Ctrl+Alt+N")},
        {"n", KeyChord::command | KeyChord::option | KeyChord::control, QKeySequence("Ctrl+Alt+Shift+N")},
        {"s", KeyChord::command | KeyChord::control | KeyChord::shift, QKeySequence("Ctrl+Alt+Shift+S")},
        // An upper-case key implies Shift (the "Z" of Redo).
        {"Z", KeyChord::command, QKeySequence("Ctrl+Shift+Z")},
        {",", KeyChord::command, QKeySequence("Ctrl+,")},
        {"[", KeyChord::command, QKeySequence("Ctrl+[")},
        {"/", KeyChord::command, QKeySequence("Ctrl+/")},
        {"0", KeyChord::command | KeyChord::option, QKeySequence("Ctrl+Alt+0")},
        {QString(QChar(0x08)), KeyChord::command, QKeySequence(Qt::CTRL | Qt::Key_Backspace)},
        {"", KeyChord::command, QKeySequence()},
        {"ab", KeyChord::command, QKeySequence()},
    };
    for (const Case& c : cases) {
        // The key is printed on failure to identify the row.
        EXPECT_EQ(KeyChord::sequence(c.key, c.mask), c.expected) << c.key.toStdString();
    }
}

TEST(KeyChord, ShownTextUsesTheLinuxForm)
{
    struct Case {
        QString text;
        QString expected;
    };
    // "⌥↩ Other list" checks that a chord ends after its key and the rest is copied unchanged. The
    // lone "⌘" and "↩" cover modifiers without a key and a key without modifiers.
    const Case cases[] = {
        {"⌘K", "Ctrl+K"},
        {"Undo Complete (⌘D)", "Undo Complete (Ctrl+D)"},
        {"⌘⇧N", "Ctrl+Shift+N"},
        {"⌥↩ Other list", "Alt+Return Other list"},
        {"⌘", "Ctrl"},
        {"↩", "Return"},
        {"⌃⌘S", "Ctrl+Alt+S"},
        {"⌃⌥⌘N", "Ctrl+Alt+Shift+N"},
        {"no chord here", "no chord here"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // Compared as std::string, which the test library prints readably on failure.
        EXPECT_EQ(KeyChord::shown(c.text).toStdString(), c.expected.toStdString());
    }
}
