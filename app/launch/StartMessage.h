#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace tf::app {

// What a second start tells the running program over the one-program
// channel: "reopen", or "open" with the links it was started with, each
// as base64url of its UTF-8 text so that any link travels exactly as given
// inside one line of printable ASCII.
namespace StartMessage {

// The links among a start's arguments (the program's own path first):
// every argument that is not an option.
QStringList links(const QStringList& arguments);

QByteArray encode(const QStringList& links);
// The links of a message ("reopen" has none); none for anything else.
std::optional<QStringList> decode(const QByteArray& message);

} // namespace StartMessage
} // namespace tf::app
