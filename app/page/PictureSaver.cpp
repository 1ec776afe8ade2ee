/*
 * Writes each picture into a folder of its own, so two pictures of one name do not collide.
 */
#include "app/page/PictureSaver.h"

#include "app/shell/AppHome.h"
#include "core/model/values/UUIDv7.h"

#include <QDir>
#include <QSaveFile>

namespace tf::app {

PictureSaver::PictureSaver() : uploads_(AppHome::path(AppHome::uploadFolder())) {}

std::optional<QUrl> PictureSaver::savePicture(const QByteArray& png, const QString& name, const QDateTime& now) const
{
    const QString folder = QDir(uploads_).filePath(UUIDv7::generate(now).toLower());
    if (!QDir().mkpath(folder))
        return std::nullopt;
    QSaveFile file(QDir(folder).filePath(name));
    // QSaveFile puts the file under its name only at commit, so a short write leaves no partial
    // picture there.
    if (file.open(QIODevice::WriteOnly) && file.write(png) == png.size() && file.commit())
        return QUrl::fromLocalFile(file.fileName());
    QDir(folder).removeRecursively();
    return std::nullopt;
}

} // namespace tf::app
