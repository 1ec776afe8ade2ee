#pragma once

#include "core/handoff/WidgetActions.h"

#include <QString>

#include <optional>

namespace tf {

class Clock;
class SecretStore;
class Store;

// The main program's one writer of what the extensions read from the
// group container: "account-id", "lists.json", "widget.json" and the
// widget's sign-in data. Its writes run under one process-wide lock, and a
// publish writes only for the user whose session began, so a publish that
// ends after a sign-out, or after someone else signed in, never overwrites
// the new state. None of these fails; a failed write is logged and left.
namespace ExtensionFiles {

// Records the session's user and writes the account marker.
void begin(const QString& userID, const std::optional<QString>& base);

// Builds the list choices and the widget snapshot (without the to-dos the
// widget has queued as done) outside the lock, then writes the sign-in
// data, the choices and the snapshot under it. True only when
// "widget.json" changed. Blocks on the secret store: call it off the main
// thread.
bool publish(const Store& store, const QString& userID, const WidgetActions::Auth& auth, SecretStore& secrets,
    const Clock& clock, const std::optional<QString>& base);

// At sign-out: forgets the user, removes the marker, the sign-in data and
// the completion queue, and leaves no choices and the empty snapshot.
void clear(SecretStore& secrets, const std::optional<QString>& base);

} // namespace ExtensionFiles
} // namespace tf
