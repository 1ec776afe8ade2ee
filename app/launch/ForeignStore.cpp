/*
 * Keeps one account from opening a store made for another: the recorded user is read first, and on
 * a mismatch the file is renamed.
 */
#include "app/launch/ForeignStore.h"

#include "core/net/FileAccessError.h"
#include "core/store/Store.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace tf::app::ForeignStore {

std::optional<QString> recordedUser(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        return std::nullopt;
    }
    try {
        // Closed again on return, before moveAside renames the file.
        const Store store(path);
        return store.meta(QStringLiteral("user_id"));
    } catch (const TfError&) {
        // A store that cannot be read is the opening's to report.
        return std::nullopt;
    }
}

QString moveAside(const QString& path)
{
    const QString target =
        path + QStringLiteral(".aside-") + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (!QFile::rename(path, target)) {
        throw FileAccessError(path, QStringLiteral("it could not be renamed"));
    }
    // SQLite finds its journals by the database's name plus these endings, so they have to follow
    // the main file.
    for (const QString& journal : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFileInfo::exists(path + journal)) {
            QFile::rename(path + journal, target + journal);
        }
    }
    return target;
}

bool setAsideUnlessOwnedBy(const QString& path, const QString& userID)
{
    const std::optional<QString> owner = recordedUser(path);
    // A store with no known owner stays where it is.
    if (!owner || *owner == userID) {
        return false;
    }
    moveAside(path);
    return true;
}

} // namespace tf::app::ForeignStore
