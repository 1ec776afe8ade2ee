/*
 * Makes private folders and reads and replaces whole files for the handoff code, turning failed
 * writes into FileAccessError.
 */
#include "core/handoff/HandoffFiles.h"

#include "core/net/FileAccessError.h"
#include "platform/files/SaveFiles.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cerrno>

namespace tf::HandoffFiles {

void makeFolder(const QString& path)
{
    if (!QDir().mkpath(path))
        throw FileAccessError::fromErrno(path, QStringLiteral("The folder could not be made."), errno);
    // Also applies to a folder that already existed, as mkpath() succeeds for one.
    if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        throw FileAccessError(path, QStringLiteral("The folder could not be made private."));
}

void writeAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileAccessError::fromErrno(path, file.errorString(), errno);
    // Permissions are set before the first byte, so the content never sits in a file that others
    // may open.
    if (!file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) || file.write(bytes) != bytes.size()) {
        // Saved first, because the calls below may change errno.
        const int failed = errno;
        const QString reason = file.errorString();
        file.cancelWriting();
        throw FileAccessError::fromErrno(path, reason, failed);
    }
    if (!SaveFiles::commit(file))
        throw FileAccessError::fromErrno(path, file.errorString(), errno);
}

std::optional<QByteArray> read(const QString& path)
{
    QFile file(path);
    // An empty file gives an empty array, not none.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace tf::HandoffFiles
