/*
 * Builds the archive into a temporary file and hands that file over as the response body.
 * prepare() does the slow work and keeps an exception's text in failure_, which finish() turns
 * into a 500 instead of a 200. While path_ is set, this object has to delete the file.
 */
#include "server/backup/BackupDownload.h"

#include "server/backup/BackupArchive.h"
#include "server/backup/ArchiveError.h"
#include "server/backup/BackupFolder.h"
#include "server/request/ApiFailure.h"

#include <QFile>
#include <QTemporaryFile>

namespace tf::server {

BackupDownload::BackupDownload(Source source, Log log) : source_(std::move(source)), log_(std::move(log)) {}

BackupDownload::~BackupDownload()
{
    // Reached with a path when the request ends before finish() has handed the file over.
    if (!path_.isEmpty())
        QFile::remove(path_);
}

std::optional<HttpResponse> BackupDownload::append(const char*, qsizetype)
{
    return std::nullopt;
}

void BackupDownload::prepare()
{
    prepared_ = true;
    QTemporaryFile file(BackupFolder::pattern(source_.dataDir));
    try {
        if (!file.open())
            throw ArchiveError(file.errorString());
        path_ = file.fileName();
        // The file must outlive this local object. path_ is set first, so the destructor can take
        // over the removal.
        file.setAutoRemove(false);
        missing_ = BackupArchive::write(source_.databasePath, source_.dataDir, source_.userId, source_.now, file).missingFiles;
        // Buffered bytes may fail to reach the disk only now, so the flush is checked too.
        if (!file.flush())
            throw ArchiveError(file.errorString());
    } catch (const std::exception& e) {
        failure_ = QString::fromUtf8(e.what());
    }
}

HttpResponse BackupDownload::finish()
{
    if (!prepared_)
        prepare();
    HttpResponse r;
    if (!failure_.isEmpty()) {
        // A full disk, most likely: nothing of the archive is kept.
        if (!path_.isEmpty())
            QFile::remove(std::exchange(path_, QString()));
        r.status = 500;
        r.body = ApiFailure::error(500, QStringLiteral("server_error"), QStringLiteral("The server couldn't make the backup"))
                     .body()
                     .serialize();
        log_(r.status);
        return r;
    }
    r.contentType = "application/zip";
    // Emptying path_ keeps the destructor from deleting what the response now sends and removes.
    r.bodyFile = std::exchange(path_, QString());
    r.removeBodyFile = true;
    r.headers.append({QByteArray("x-tf-missing-files"), QByteArray::number(static_cast<qlonglong>(missing_))});
    r.headers.append({QByteArray("Content-Disposition"), QByteArray("attachment; filename=\"tallyforge.tfbackup\"")});
    log_(r.status);
    return r;
}

} // namespace tf::server
