#pragma once

#include <functional>
#include <optional>

class QKeyEvent;

namespace tf::kit {

// The keys a text field hands to its owner before its own editing: the
// owner answers whether it handled the command; an unhandled one gets the
// field's default behaviour.
enum class FieldCommand {
    insertNewline,                    // Return
    cancelOperation,                  // Escape
    insertTab,                        // Tab
    insertLineBreak,                  // Shift+Return
    insertNewlineIgnoringFieldEditor, // Alt+Return
};

using FieldCommandHandler = std::function<bool(FieldCommand)>;

// The command of a key press, or none for any other key.
std::optional<FieldCommand> fieldCommand(const QKeyEvent& event);

// Whether the owner took the key: true when it is a command and the handler
// (when set) handled it.
bool offerFieldCommand(const QKeyEvent& event, const FieldCommandHandler& handler);

} // namespace tf::kit
