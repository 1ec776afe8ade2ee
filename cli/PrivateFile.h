#pragma once

#include <QByteArray>
#include <QString>

namespace tf::cli {

namespace PrivateFile {

// Writes the file whole or not at all, readable only by the user (0600):
// a temporary file beside it, flushed to disk, then renamed over it.
// CliError naming the file when it cannot.
void write(const QString& path, const QByteArray& bytes);

} // namespace PrivateFile
} // namespace tf::cli
