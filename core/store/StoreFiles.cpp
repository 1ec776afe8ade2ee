/*
 * Lists a task's files and keeps the local path of a file under its id in file_uploads. The three
 * path methods take the caller's handle, so they join whatever read or write it belongs to.
 */
#include "core/store/Store.h"

namespace tf {

std::vector<FileRecord> Store::files(const QString& taskID) const
{
    return read([&](sql::Handle& h) { return readFiles(taskID, h); });
}

std::optional<QString> Store::localPath(const QString& fileID, sql::Handle& h)
{
    const std::optional<sql::Value> path =
        h.scalar(QStringLiteral("SELECT local_path FROM file_uploads WHERE file_id = ?"), {fileID});
    const QString* text = path ? path->text() : nullptr;
    return text ? std::optional(*text) : std::nullopt;
}

void Store::recordFileUpload(const QString& fileID, const QString& localPath, sql::Handle& h)
{
    // OR REPLACE drops a row that conflicts on a unique key before inserting, rather than updating
    // it in place.
    h.execute(QStringLiteral("INSERT OR REPLACE INTO file_uploads (file_id, local_path) VALUES (?, ?)"),
              {fileID, localPath});
}

void Store::forgetFileUpload(const QString& fileID, sql::Handle& h)
{
    h.execute(QStringLiteral("DELETE FROM file_uploads WHERE file_id = ?"), {fileID});
}

} // namespace tf
