/*
 * Checks the key translation against a table of keys and modifiers, and checks that a key counts
 * as taken only when a handler accepts it.
 */
#include "kit/actions/FieldCommands.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace tf::kit;

TEST(FieldCommands, KeysMapToTheFieldCommands)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        std::optional<FieldCommand> command;
    };
    // The keypad Enter row covers the masking of KeypadModifier. The rows for Ctrl+Return and
    // Shift+Tab show that a known key with an unlisted modifier gives no command.
    const std::vector<Case> cases{
        {Qt::Key_Return, Qt::NoModifier, FieldCommand::insertNewline},
        {Qt::Key_Enter, Qt::KeypadModifier, FieldCommand::insertNewline},
        {Qt::Key_Return, Qt::ShiftModifier, FieldCommand::insertLineBreak},
        {Qt::Key_Return, Qt::AltModifier, FieldCommand::insertNewlineIgnoringFieldEditor},
        {Qt::Key_Return, Qt::ControlModifier, std::nullopt},
        {Qt::Key_Escape, Qt::NoModifier, FieldCommand::cancelOperation},
        {Qt::Key_Tab, Qt::NoModifier, FieldCommand::insertTab},
        {Qt::Key_Tab, Qt::ShiftModifier, std::nullopt},
        {Qt::Key_A, Qt::NoModifier, std::nullopt},
    };
    for (const Case& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.key, c.mods);
        // Prints the key code on failure, to tell which row broke.
        EXPECT_EQ(fieldCommand(event), c.command) << c.key;
    }
}

TEST(FieldCommands, OnlyAHandledCommandIsTaken)
{
    const QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    const QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    // Both handlers share the counter, so it shows whether a handler ran and not just what was
    // returned.
    int calls = 0;
    const FieldCommandHandler yes = [&](FieldCommand) { ++calls; return true; };
    const FieldCommandHandler no = [&](FieldCommand) { ++calls; return false; };
    EXPECT_TRUE(offerFieldCommand(escape, yes));
    EXPECT_FALSE(offerFieldCommand(escape, no));
    EXPECT_FALSE(offerFieldCommand(escape, nullptr));
    EXPECT_FALSE(offerFieldCommand(letter, yes));
    // Two calls come from Escape with yes and with no; the null handler and the letter add none.
    EXPECT_EQ(calls, 2);
}
