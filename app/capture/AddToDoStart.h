#pragma once

#include "app/capture/AddToDoIntent.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

// `tallyforge --action add-todo --text T [--list L]`: a to-do added from a
// launcher or a script, handed by a second start to the running program
// as one line of its one-program channel (a first start runs it after the
// launch).
namespace tf::app::AddToDoStart {

// The intent a start names; none without "--action add-todo" or without
// "--text".
std::optional<AddToDoIntent> named(const QStringList& arguments);

// Throws AppError when the line would pass what the channel takes
// (SingleInstance::maxMessage): the running program would cut it off
// unanswered, so it is refused here, where the command line can say so.
QByteArray encode(const AddToDoIntent& intent);
// The intent of a message; none for any other message or a malformed one.
std::optional<AddToDoIntent> decode(const QByteArray& message);

} // namespace tf::app::AddToDoStart
