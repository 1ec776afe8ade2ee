#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace tf {

// Small pictures of image files, for link marks, file tiles and file blocks.
namespace Thumbnail {

// The image decoded at a size whose longer side is at most `maxPixelSize`
// (aspect kept, never enlarged), with its orientation applied. Nothing for
// a missing file, a file that is no image, or one beyond Qt's allocation
// limit. Synchronous; any thread.
std::optional<QImage> image(const QString& path, int maxPixelSize);

} // namespace Thumbnail
} // namespace tf
