/*
 * Sets owner-only permissions on a single file, a single folder or a whole tree, which tree does
 * by calling the other two for each entry.
 */
#include "server/store/OwnerOnly.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace tf::server::OwnerOnly {

void file(const QString& path)
{
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void folder(const QString& path)
{
    // The execute bit is what lets the owner enter the folder.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void tree(const QString& path)
{
    folder(path);
    // Hidden entries have to be asked for, or dot files would keep their permissions.
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entry = it.next();
        const QFileInfo info = it.fileInfo();
        // Setting permissions follows a link and would change its target, which may lie outside
        // the tree. Asked before isDir, which is also true for a link to a folder.
        if (info.isSymLink())
            continue;
        if (info.isDir())
            folder(entry);
        else
            file(entry);
    }
}

} // namespace tf::server::OwnerOnly
