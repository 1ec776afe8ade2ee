/*
 * Decodes avatar files and keeps the results in one least-recently-used cache, filed under the
 * avatar key. A lookup tries memory first and reads the file on a miss.
 */
#include "app/views/people/AvatarPictures.h"

#include "core/media/FileCache.h"

#include <QCache>
#include <QImageReader>

namespace tf::app::AvatarPictures {

namespace {

QCache<QString, QImage>& cache()
{
    static QCache<QString, QImage> pictures(capacity);
    return pictures;
}

} // namespace

std::optional<QImage> picture(const QString& key, const QString& path)
{
    if (const QImage* held = cache().object(key)) {
        return *held;
    }
    QImageReader reader(path);
    // Without this the reader ignores the orientation stored in the file, and a turned photo shows
    // on its side.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) {
        return std::nullopt;
    }
    // The cache owns the object it is given. Each entry costs 1 by default, so the capacity counts
    // pictures, not bytes.
    cache().insert(key, new QImage(image));
    return image;
}

std::optional<QImage> cachedPicture(const UserRecord& user, const FileCache& files)
{
    if (!user.avatarKey) {
        return std::nullopt;
    }
    if (const QImage* held = cache().object(*user.avatarKey)) {
        return *held;
    }
    const std::optional<QString> path = files.cachedAvatar(user);
    if (!path) {
        return std::nullopt;
    }
    return picture(*user.avatarKey, *path);
}

bool holds(const QString& key)
{
    return cache().contains(key);
}

void clear()
{
    cache().clear();
}

} // namespace tf::app::AvatarPictures
