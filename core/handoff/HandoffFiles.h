#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tf::HandoffFiles {

// Makes the folder and missing parents, owner-only (0700). Throws
// FileAccessError.
void makeFolder(const QString& path);
// Replaces the file whole, owner-only (0600), so a reader in another
// program sees the old file or the new one. Throws FileAccessError.
void writeAtomically(const QString& path, const QByteArray& bytes);
// None when the file cannot be read.
std::optional<QByteArray> read(const QString& path);

} // namespace tf::HandoffFiles
