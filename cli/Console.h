#pragma once

#include <QByteArray>
#include <QString>

namespace tf::cli {

// tf's two output streams. Standard output carries only what a command
// answers (MCP messages, watch events); everything meant for the person,
// and every log line, goes to standard error with tokens redacted.
namespace Console {

// Writes the bytes whole to standard output (retrying short writes).
void out(const QByteArray& bytes);
// One line to standard error, tokens redacted.
void err(const QString& line);
// Sends Qt's messages to standard error, redacted, so none reaches stdout.
void routeQtMessages();

} // namespace Console
} // namespace tf::cli
