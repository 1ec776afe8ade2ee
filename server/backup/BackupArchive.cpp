#include "server/backup/BackupArchive.h"

#include "platform/sql/Database.h"
#include "server/backup/ArchiveError.h"
#include "server/backup/ZipWriter.h"
#include "server/handlers/ExportRoute.h"
#include "server/records/FileBlobs.h"

#include <QFile>

namespace tf::server::BackupArchive {

namespace {

struct Blob {
    QString id;
    std::int64_t size;
};

std::vector<Blob> filesOf(const JSONValue& exported)
{
    std::vector<Blob> out;
    const JSONValue* records = exported.find(QStringLiteral("records"));
    const JSONValue* files = records ? records->find(QStringLiteral("file")) : nullptr;
    if (!files || !files->arrayValue())
        return out;
    for (const JSONValue& file : *files->arrayValue()) {
        const JSONValue* id = file.find(QStringLiteral("id"));
        const JSONValue* size = file.find(QStringLiteral("byte_size"));
        out.push_back(Blob{id ? id->stringValue().value_or(QString()) : QString(),
            size ? size->intValue().value_or(-1) : -1});
    }
    return out;
}

} // namespace

Written write(const QString& databasePath, const QString& dataDir, const QString& userId, const QDateTime& now,
    QIODevice& out)
{
    // A connection of this thread's own: the server's stays free for
    // writers, and WAL keeps this read at one state throughout.
    sql::Database db(databasePath);
    const JSONValue exported = db.read([&](sql::Handle& h) { return ExportRoute::exportOf(h, userId, now); });

    ZipWriter zip(out, now);
    zip.add(jsonName, exported.serialize());
    Written written;
    for (const Blob& blob : filesOf(exported)) {
        // File bytes never change once complete, so reading them after the
        // transaction still matches the export.
        QFile bytes(FileBlobs::path(dataDir, blob.id));
        if (blob.size < 0 || bytes.fileName().isEmpty() || !bytes.open(QIODevice::ReadOnly) || bytes.size() != blob.size) {
            ++written.missingFiles;
            continue;
        }
        zip.add(filesFolder + blob.id, bytes, blob.size);
    }
    zip.finish();
    return written;
}

} // namespace tf::server::BackupArchive
