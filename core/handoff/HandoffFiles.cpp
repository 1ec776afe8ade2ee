#include "core/handoff/HandoffFiles.h"

#include "core/net/FileAccessError.h"
#include "platform/files/SaveFiles.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace tf::HandoffFiles {

void makeFolder(const QString& path)
{
    if (!QDir().mkpath(path))
        throw FileAccessError(path, QStringLiteral("The folder could not be made."));
    if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        throw FileAccessError(path, QStringLiteral("The folder could not be made private."));
}

void writeAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileAccessError(path, file.errorString());
    if (!file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) || file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw FileAccessError(path, reason);
    }
    if (!SaveFiles::commit(file))
        throw FileAccessError(path, file.errorString());
}

std::optional<QByteArray> read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace tf::HandoffFiles
