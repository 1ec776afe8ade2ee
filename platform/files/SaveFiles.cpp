#include "platform/files/SaveFiles.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>

namespace tf::SaveFiles {

bool commit(QSaveFile& file)
{
    if (!file.isOpen())
        return false;
    if (!file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool overwrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A file one may write but not read is written the plain way.
    if (!file.open(QIODevice::ReadWrite) && !file.open(QIODevice::WriteOnly)) {
        return false;
    }
    const bool written = file.write(bytes) == bytes.size() && file.resize(bytes.size());
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

} // namespace tf::SaveFiles
