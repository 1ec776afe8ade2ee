/*
 * Maps a file id to its place in the blob folder below the data directory. Text that isn't a UUID
 * gives an empty path, which isComplete takes as not there and remove as nothing to do.
 */
#include "server/records/FileBlobs.h"

#include "server/model/IdRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tf::server::FileBlobs {

namespace {

QString folder(const QString& dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("blobs"));
}

} // namespace

QString path(const QString& dataDir, const QString& fileId)
{
    // Ids reach here only as stored UUID text; anything else names no file.
    if (!IdRegistry::isUuidText(fileId))
        return {};
    return QDir(folder(dataDir)).filePath(fileId);
}

void removeUnfinished(const QString& dataDir)
{
    QDir blobs(folder(dataDir));
    for (const QString& name : blobs.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!IdRegistry::isUuidText(name))
            blobs.remove(name);
    }
}

bool isComplete(const QString& dataDir, const StoredRow& file)
{
    const QString p = path(dataDir, file.id);
    if (p.isEmpty())
        return false;
    const QFileInfo info(p);
    // A byte_size that isn't an integer becomes -1, which no file's size equals, so such a row is
    // never complete.
    return info.isFile() && info.size() == file.value(QStringLiteral("byte_size")).intValue().value_or(-1);
}

void remove(const QString& dataDir, const QString& fileId)
{
    const QString p = path(dataDir, fileId);
    if (!p.isEmpty())
        QFile::remove(p);
}

} // namespace tf::server::FileBlobs
