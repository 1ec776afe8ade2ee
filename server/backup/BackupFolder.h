#pragma once

#include <QString>

namespace tf::server {

// <data>/backups/: archives on their way out and in. Nothing there
// outlives its request, so a start removes whatever a crash left.
namespace BackupFolder {

// A QTemporaryFile template inside the folder, made (owner only) if needed.
QString pattern(const QString& dataDir);
void removeLeftovers(const QString& dataDir);

} // namespace BackupFolder

} // namespace tf::server
