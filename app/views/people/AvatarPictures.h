#pragma once

#include "core/model/records/UserRecord.h"

#include <QImage>
#include <QString>

#include <optional>

namespace tf {
class FileCache;
}

namespace tf::app {

// People's pictures, decoded once per picture key for the whole process and
// kept for the 500 keys used last; an evicted picture is read again from its
// file. Main thread only.
namespace AvatarPictures {

inline constexpr int capacity = 500;

// The picture of `key`, read from `path` on a miss; none when the file does
// not read as an image, and then nothing is kept.
std::optional<QImage> picture(const QString& key, const QString& path);
// The user's picture from memory or from the file cache's disk; never
// downloads. None without a picture key.
std::optional<QImage> cachedPicture(const UserRecord& user, const FileCache& files);
// Whether `key` is held in memory now.
bool holds(const QString& key);
void clear();

} // namespace AvatarPictures
} // namespace tf::app
