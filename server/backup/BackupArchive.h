#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>

class QIODevice;

namespace tf::server {

// The account's backup archive: "backup.json" in the export form, and
// "files/<file id>" for each file in it whose bytes are all there.
namespace BackupArchive {

struct Written {
    // Files of the export left out for want of their bytes.
    std::int64_t missingFiles = 0;
};

inline const QString jsonName = QStringLiteral("backup.json");
inline const QString filesFolder = QStringLiteral("files/");

// Reads the account through a connection of its own, in one read
// transaction, so it may run on any thread while others write; the
// archive goes to `out` (seekable). Throws ArchiveError or SqlError.
Written write(const QString& databasePath, const QString& dataDir, const QString& userId, const QDateTime& now,
    QIODevice& out);

} // namespace BackupArchive

} // namespace tf::server
