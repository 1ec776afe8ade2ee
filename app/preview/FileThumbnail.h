#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

class QObject;

namespace tf::app::detail {

// A picture of a file for the preview card: a PDF's first page, an image
// file's own picture, else the icon of the file's type, at most 190 × 240
// at the screen's pixel ratio. Read off the main thread and answered once
// on it, never after `context` is gone; a broken or unknown file still gets
// its type's icon.
void requestFileThumbnail(const QString& path, QObject* context, std::function<void(QImage)> done);

// The same, synchronously, without the icon fallback (a null image then).
QImage fileThumbnail(const QString& path, const QSize& pixels);

// The icon of a file's type at a size, on the main thread; never null.
QImage fileTypeIcon(const QString& path, const QSize& pixels);

} // namespace tf::app::detail
