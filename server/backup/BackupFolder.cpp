/*
 * Makes the backups folder under the data directory, gives out the name pattern for temporary
 * files in it, and empties it of files.
 */
#include "server/backup/BackupFolder.h"

#include "server/store/OwnerOnly.h"

#include <QDir>

namespace tf::server::BackupFolder {

namespace {

QString folder(const QString& dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("backups"));
}

} // namespace

QString pattern(const QString& dataDir)
{
    const QString path = folder(dataDir);
    QDir().mkpath(path);
    OwnerOnly::folder(path);
    return QDir(path).filePath(QStringLiteral("backup-XXXXXX"));
}

void removeLeftovers(const QString& dataDir)
{
    QDir dir(folder(dataDir));
    // Hidden and system files are listed too; subfolders are not.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(name);
}

} // namespace tf::server::BackupFolder
