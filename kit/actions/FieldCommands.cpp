/*
 * Translates a key press into a field command by key and exact modifiers, then lets a handler
 * accept or decline it.
 */
#include "kit/actions/FieldCommands.h"

#include <QKeyEvent>

namespace tf::kit {

std::optional<FieldCommand> fieldCommand(const QKeyEvent& event)
{
    // Enter on the number pad carries KeypadModifier; without masking it out, the comparison with
    // NoModifier would fail for that key.
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods == Qt::NoModifier) {
            return FieldCommand::insertNewline;
        }
        if (mods == Qt::ShiftModifier) {
            return FieldCommand::insertLineBreak;
        }
        if (mods == Qt::AltModifier) {
            return FieldCommand::insertNewlineIgnoringFieldEditor;
        }
        // Other combinations, such as Ctrl+Return or Shift+Alt+Return, are no command.
        return std::nullopt;
    case Qt::Key_Escape:
        return mods == Qt::NoModifier ? std::optional(FieldCommand::cancelOperation) : std::nullopt;
    case Qt::Key_Tab:
        return mods == Qt::NoModifier ? std::optional(FieldCommand::insertTab) : std::nullopt;
    default:
        return std::nullopt;
    }
}

bool offerFieldCommand(const QKeyEvent& event, const FieldCommandHandler& handler)
{
    const std::optional<FieldCommand> command = fieldCommand(event);
    // Short-circuits: the handler runs only for a command, and an empty one counts as not handled.
    return command && handler && handler(*command);
}

} // namespace tf::kit
