#include "app/shell/AppHome.h"

#include "core/net/FileAccessError.h"
#include "platform/files/SaveFiles.h"
#include "platform/process/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace tf::app {

QString appHomeDirectory()
{
    // An empty value names no folder; taken as the current one, sign-out
    // would clear whatever folder the program was started in.
    const QString configured = qEnvironmentVariable("TF_APP_HOME");
    if (!configured.isEmpty()) {
        return QFileInfo(configured).absoluteFilePath();
    }
    // Not AppDataLocation, which would add the organisation and program names again.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tallyforge/home");
}

QString appProgramAddress()
{
    return SingleInstance::defaultAddress(QStringLiteral("tallyforge"), QDir(appHomeDirectory()).absolutePath());
}

namespace AppHome {

QString accountFile()
{
    return QStringLiteral("account.json");
}

QString storeFile()
{
    return QStringLiteral("store.sqlite");
}

QString recentFile()
{
    return QStringLiteral("command-bar-recent.json");
}

QString recentListsFile()
{
    return QStringLiteral("command-bar-lists.json");
}

QString uploadFolder()
{
    return QStringLiteral("uploads");
}

QString path(const QString& name)
{
    return QDir(appHomeDirectory()).filePath(name);
}

QStringList knownFiles()
{
    return {accountFile(), storeFile(), storeFile() + QStringLiteral("-wal"), storeFile() + QStringLiteral("-shm"),
        recentFile(), recentListsFile()};
}

std::optional<QByteArray> read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return bytes;
}

void writeAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw FileAccessError(path, file.errorString());
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size() || !SaveFiles::commit(file)) {
        throw FileAccessError(path, file.errorString());
    }
}

} // namespace AppHome
} // namespace tf::app
